/*
 * Resolves an OLE colour by its top byte, reading system colours at the time of the call.
 */
#include "platform/gdi/OleColor.h"

#include "platform/gdi/SystemColors.h"

HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE, COLORREF* result) {
    COLORREF translated = 0;
    switch (color >> 24) {
    case 0x00: // RGB
    case 0x01: // palette index
    case 0x02: // palette-relative RGB
        translated = color;
        break;
    case 0x80: {
        DWORD index = color & 0x00FFFFFF;
        // Index 25 is refused though it lies within the range; result is left unwritten on
        // failure.
        if (index > static_cast<DWORD>(COLOR_MENUBAR) || index == 25)
            return E_INVALIDARG;
        translated = GetSysColor(static_cast<int>(index));
        break;
    }
    default:
        return E_INVALIDARG;
    }
    if (result)
        *result = translated;
    return S_OK;
}
