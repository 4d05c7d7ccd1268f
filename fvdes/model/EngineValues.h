// Reading and writing engine properties. A getter that fails leaves the fallback: values read
// from templates of other people pass through these, and the model checks them where it divides,
// indexes or allocates by them.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"

namespace fvdes {

template <class I, class T, class Getter> T GetEngineValue(I* object, Getter getter, T fallback) {
    T value = fallback;
    if (!object || FAILED((object->*getter)(&value)))
        return fallback;
    return value;
}

template <class I, class Getter> CString GetEngineText(I* object, Getter getter) {
    CComBSTR text;
    if (!object || FAILED((object->*getter)(&text)))
        return CString();
    return text.ToCString();
}

// A null BSTR for an empty text.
template <class I, class Putter> void PutEngineText(I* object, Putter putter, const CString& text) {
    if (!object)
        return;
    CComBSTR value;
    if (!text.IsEmpty())
        value = text;
    (object->*putter)(value);
}

template <class Q> CComPtr<Q> QueryEngine(IUnknown* object) {
    CComPtr<Q> result;
    if (object)
        object->QueryInterface(&result);
    return result;
}

template <class Q, class I, class Getter> CComPtr<Q> GetEngineChild(I* object, Getter getter) {
    CComPtr<Q> result;
    if (object)
        (object->*getter)(&result);
    return result;
}

} // namespace fvdes
