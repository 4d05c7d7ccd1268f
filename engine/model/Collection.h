// The rules every ordered collection of the object model follows: items numbered from 1, or
// named, by a BSTR index or one that is no number, with names compared ignoring letter case.
#pragma once

#include "platform/com/CollectionIndex.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/EnumVariant.h"
#include "platform/com/TextCompare.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace fvegn {

// Item gives E_FAIL for a number past the end, Remove E_INVALIDARG.
enum class IndexUse { Item, Remove };

// The 0-based position of the item the index names. nameAt(i) gives the name of item i.
template <class NameAt>
HRESULT LocateItem(const VARIANT& index, size_t count, NameAt nameAt, IndexUse use,
                   size_t* position) {
    CollectionIndex resolved;
    const HRESULT hr = ResolveCollectionIndex(index, &resolved);
    if (FAILED(hr))
        return hr;
    if (resolved.isName) {
        for (size_t i = 0; i < count; ++i) {
            if (EqualsIgnoreCase(std::string_view(nameAt(i)), resolved.name.view())) {
                *position = i;
                return S_OK;
            }
        }
        return E_FAIL;
    }
    if (resolved.number < 1)
        return E_INVALIDARG;
    if (static_cast<size_t>(resolved.number) > count)
        return use == IndexUse::Item ? E_FAIL : E_INVALIDARG;
    *position = static_cast<size_t>(resolved.number) - 1;
    return S_OK;
}

// The _NewEnum of a collection: an enumerator over a copy of the items.
template <class Interface>
HRESULT EnumerateItems(const std::vector<Interface*>& items, IUnknown** enumerator) {
    if (!enumerator)
        return E_POINTER;
    std::vector<CComVariant> copy;
    copy.reserve(items.size());
    for (Interface* item : items)
        copy.emplace_back(static_cast<IDispatch*>(item));
    return CreateEnumVARIANT(std::move(copy), enumerator);
}

} // namespace fvegn
