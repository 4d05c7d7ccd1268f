// What the layouts read from the objects they lay out: a property through its getter, its
// fallback when the getter fails, and OLE colours as the colours drawn.
#pragma once

#include "platform/com/HResult.h"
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

} // namespace fvegn
