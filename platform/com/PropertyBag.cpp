/*
 * Keeps named values in memory for as long as the bag lives. Write stores an independent copy
 * under a name, and Read finds it again through the same case-blind search and converts it when
 * the caller asks for another type.
 */
#include "platform/com/PropertyBag.h"

#include "platform/com/TextCompare.h"

#include <utility>
#include <vector>

namespace {

class CMemoryPropertyBag : public CUnknownImpl<IPropertyBag> {
public:
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        if (!name || !value)
            return E_POINTER;
        const CComVariant* stored = Find(name);
        if (!stored)
            return E_INVALIDARG;
        // Saved first, because VariantInit resets vt to VT_EMPTY and the request would be lost.
        const VARTYPE wanted = value->vt;
        VariantInit(value);
        if (wanted == VT_EMPTY || wanted == stored->vt)
            return VariantCopy(value, stored);
        return VariantChangeType(value, stored, 0, wanted);
    }
    HRESULT Write(LPCOLESTR name, VARIANT* value) override {
        if (!name || !value)
            return E_POINTER;
        CComVariant copy;
        // Follows a by-reference value to its data, so the bag does not depend on the caller's
        // variable. A failure here leaves the stored property unchanged.
        const HRESULT hr = VariantCopyInd(&copy, value);
        if (FAILED(hr))
            return hr;
        if (CComVariant* stored = Find(name)) {
            *stored = std::move(copy);
            return S_OK;
        }
        m_properties.emplace_back(CString(name), std::move(copy));
        return S_OK;
    }

private:
    CComVariant* Find(const char* name) {
        for (auto& [key, value] : m_properties)
            if (EqualsIgnoreCase(key.view(), name))
                return &value;
        return nullptr;
    }

    // Searched linearly; Write keeps names unique, ignoring case, and the first spelling stays.
    std::vector<std::pair<CString, CComVariant>> m_properties;
};

} // namespace

HRESULT CreatePropertyBag(IPropertyBag** bag) {
    if (!bag)
        return E_POINTER;
    CMemoryPropertyBag* created = nullptr;
    const HRESULT hr = CreateComObject(&created);
    *bag = created;
    return hr;
}
