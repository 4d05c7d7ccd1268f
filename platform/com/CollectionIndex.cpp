/*
 * Decides whether a collection index is a number or a name, trying the integer conversion first
 * except for values that already hold text.
 */
#include "platform/com/CollectionIndex.h"

HRESULT ResolveCollectionIndex(const VARIANT& index, CollectionIndex* result) {
    if (!result)
        return E_POINTER;
    const VARIANT* value = &index;
    if (index.vt == (VT_BYREF | VT_VARIANT) && index.pvarVal)
        value = index.pvarVal;
    const bool holdsText = value->vt == VT_BSTR || value->vt == (VT_BYREF | VT_BSTR);
    CComVariant converted;
    if (!holdsText && SUCCEEDED(VariantChangeType(&converted, value, 0, VT_I4))) {
        result->isName = false;
        result->number = converted.lVal;
        result->name.Empty();
        return S_OK;
    }
    const HRESULT hr = VariantChangeType(&converted, value, 0, VT_BSTR);
    if (FAILED(hr))
        return hr;
    result->isName = true;
    result->number = 0;
    result->name.Attach(converted.bstrVal);
    // The name now owns the string; marking the variant empty keeps its destructor from freeing it
    // a second time.
    converted.vt = VT_EMPTY;
    return S_OK;
}
