/*
 * Turns OLE colours into drawable COLORREFs, directly or through OLE: 0x80000005 is negative as
 * int32_t, so ResolveColor asks GetSysColor for index 5.
 */
#include "fvdes/model/Colors.h"

#include "platform/gdi/OleColor.h"
#include "platform/gdi/SystemColors.h"

namespace fvdes {

COLORREF ResolveColor(OLE_COLOR color) {
    if (static_cast<int32_t>(color) >= 0)
        return color;
    return GetSysColor(static_cast<int>(color & 0xFF));
}

COLORREF TranslateColor(OLE_COLOR color) {
    COLORREF translated = 0;
    if (FAILED(OleTranslateColor(color, nullptr, &translated)))
        return color & 0x00FFFFFF;
    return translated;
}

} // namespace fvdes
