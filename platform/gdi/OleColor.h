// OLE colours: a COLORREF, or 0x80000000 | a system colour index (COLOR_*), as controls and
// report templates store their colours.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/HResult.h"
#include "platform/gdi/Handles.h"

// The colour an OLE colour stands for: a system colour's current value, a COLORREF unchanged
// (palette entries too; there are no palettes). E_INVALIDARG for an unknown system colour or
// kind. result may be null to check a colour only.
HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE palette, COLORREF* result);
