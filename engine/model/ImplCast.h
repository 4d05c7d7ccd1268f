// The object behind an interface pointer that a caller hands back (a report given to a sub-report,
// a font given as a parent). Objects answer a module-private interface id made from an address of
// their own module, so an object of another module's copy of this code is never taken for one of
// ours.
#pragma once

#include "platform/com/Unknown.h"

#include <cstdint>
#include <cstring>

namespace fvegn {

LOMB_COM_MODULE_LOCAL inline const IID& ModulePrivateIid() {
    static const char tag = 0;
    static const IID iid = [] {
        IID id = MakeGuid("D23D6B9C-68D3-4A4A-9862-D56AEEAA45FF");
        const uintptr_t address = reinterpret_cast<uintptr_t>(&tag);
        static_assert(sizeof(address) <= sizeof(id.Data4));
        std::memcpy(id.Data4, &address, sizeof(address));
        return id;
    }();
    return iid;
}

// Answers the module-private id for an object of class Impl (call from QueryOtherInterface).
template <class Impl> HRESULT AnswerImplementation(Impl* self, REFIID riid, void** object) {
    if (riid != ModulePrivateIid())
        return E_NOINTERFACE;
    self->AddRef();
    *object = self;
    return S_OK;
}

// The object of class Impl behind the interface, without a reference (the caller holds one
// through the interface); null for null, another class or another module's object. Impl must be
// the only class of the module that answers, or all answering classes must be Impl.
template <class Impl> Impl* ImplementationOf(IUnknown* object) {
    if (!object)
        return nullptr;
    void* found = nullptr;
    if (FAILED(object->QueryInterface(ModulePrivateIid(), &found)) || !found)
        return nullptr;
    Impl* impl = static_cast<Impl*>(found);
    impl->Release();
    return impl;
}

} // namespace fvegn
