// The out-parameters of the object model's getters (E_POINTER for a null one), and the stores of
// its setters.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

namespace fvegn {

// Copies a text into a new BSTR for a getter.
inline HRESULT CopyText(const CString& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = SysAllocString(text.view());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Stores a value into a getter's out-pointer.
template <class T, class V> HRESULT CopyValue(const V& value, T* out) {
    if (!out)
        return E_POINTER;
    *out = static_cast<T>(value);
    return S_OK;
}

// Hands out the object as the interface Q, with a reference; `none` when there is no object.
template <class T, class Q> HRESULT CopyInterface(T* object, Q** out, HRESULT none = S_OK) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return object ? object->QueryInterface(out) : none;
}
template <class T, class Q>
HRESULT CopyInterface(const CComPtr<T>& object, Q** out, HRESULT none = S_OK) {
    return CopyInterface(object.p, out, none);
}

// Stores a setter's value into the member.
template <class M, class V> HRESULT Put(M& member, const V& value) {
    member = static_cast<M>(value);
    return S_OK;
}

} // namespace fvegn
