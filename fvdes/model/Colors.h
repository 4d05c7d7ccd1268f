// Colours as the design surface draws them: OLE colours, whose top bit names a system colour.
#pragma once

#include "platform/base/Types.h"
#include "platform/com/ComTypes.h"

namespace fvdes {

// A colour that is not negative as it is; a negative one (top bit set) is the system colour of
// its low byte.
COLORREF ResolveColor(OLE_COLOR color);
// The colour drawn for an OLE colour: system colours resolved, palette bits dropped.
COLORREF TranslateColor(OLE_COLOR color);

} // namespace fvdes
