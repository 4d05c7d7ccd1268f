// The out-parameters of the object model's getters: E_POINTER for a null one.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/Bstr.h"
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

} // namespace fvegn
