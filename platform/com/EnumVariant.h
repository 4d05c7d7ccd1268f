// IEnumVARIANT: the enumerator of a collection's _NewEnum. CreateEnumVARIANT makes one over a
// snapshot of the items, so that the collection may change while a caller enumerates.
#pragma once

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

#include <vector>

struct IEnumVARIANT : IUnknown {
    static constexpr IID iid = MakeGuid("00020404-0000-0000-C000-000000000046");
    using base_interface = IUnknown;

    // Copies up to count items into items (which need not be initialised); S_FALSE when fewer
    // were left. fetched may be null only when count is 1.
    virtual HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) = 0;
    // S_FALSE when fewer than count items were left to skip.
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    // A new enumerator over the same snapshot at the same position.
    virtual HRESULT Clone(IEnumVARIANT** clone) = 0;
};
inline constexpr IID IID_IEnumVARIANT = IEnumVARIANT::iid;

HRESULT CreateEnumVARIANT(std::vector<CComVariant> items, IEnumVARIANT** result);
// The same, as the IUnknown a _NewEnum property returns.
HRESULT CreateEnumVARIANT(std::vector<CComVariant> items, IUnknown** result);
