// What the layouts read from the objects they lay out: a property through its getter, its
// fallback when the getter fails, and OLE colours as the colours drawn.
#pragma once

#include "fvegn30/FVFont.h"

#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/OleColor.h"

namespace fvegn {

template <class T, class I, class G> T ReadProperty(I* object, G getter, T fallback) {
    T value = fallback;
    if (!object || FAILED((object->*getter)(&value)))
        return fallback;
    return value;
}

// The colour an OLE colour stands for; black for one that is none.
inline COLORREF TranslatedColor(OLE_COLOR color) {
    COLORREF result = 0;
    return SUCCEEDED(OleTranslateColor(color, nullptr, &result)) ? result : 0;
}

// The OLE font a font object prints with: its own or the one it inherits; null without one.
inline CComPtr<IFont> UsingOleFont(IFVFont* font) {
    CComPtr<IFont> using_;
    if (font)
        font->get_UsingOleFont(&using_);
    return using_;
}

} // namespace fvegn
