// Persisted properties by name: IPropertyBag, and IPersistPropertyBag for objects (controls) that
// take their persisted properties from one. CreatePropertyBag makes a bag in memory, as a host
// fills it from a dialog template.
#pragma once

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

struct IErrorLog;

struct IPropertyBag : IUnknown {
    static constexpr IID iid = MakeGuid("55272A00-42CB-11CE-8135-00AA004BB851");
    using base_interface = IUnknown;

    // On entry value->vt is the type wanted (VT_EMPTY: as stored) and the rest of *value is not
    // read; the value is converted to it. E_INVALIDARG when the bag has no such property.
    virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog) = 0;
    virtual HRESULT Write(LPCOLESTR name, VARIANT* value) = 0;
};

struct IPersist : IUnknown {
    static constexpr IID iid = MakeGuid("0000010C-0000-0000-C000-000000000046");
    using base_interface = IUnknown;

    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

struct IPersistPropertyBag : IPersist {
    static constexpr IID iid = MakeGuid("37D84F60-42CB-11CE-8135-00AA004BB851");
    using base_interface = IPersist;

    // Sets the defaults of a new object (no bag).
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag* bag, IErrorLog* errorLog) = 0;
    virtual HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAllProperties) = 0;
};

inline constexpr IID IID_IPropertyBag = IPropertyBag::iid;
inline constexpr IID IID_IPersistPropertyBag = IPersistPropertyBag::iid;

// An empty bag in memory. Names compare ignoring letter case.
HRESULT CreatePropertyBag(IPropertyBag** bag);
