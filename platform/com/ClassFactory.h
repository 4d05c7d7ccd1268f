// IClassFactory: a class object that creates objects of its class. CComClassFactory<T> is the one
// every server class uses (see ComServer.h).
#pragma once

#include "platform/com/Unknown.h"

#include <atomic>

struct IClassFactory : IUnknown {
    static constexpr IID iid = MakeGuid("00000001-0000-0000-C000-000000000046");
    using base_interface = IUnknown;

    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    // Keeps the server loaded while locked (see CoFreeUnusedLibraries).
    virtual HRESULT LockServer(BOOL lock) = 0;
};
inline constexpr IID IID_IClassFactory = IClassFactory::iid;

// Creates Ts with CreateComObject (so T's FinalConstruct decides whether creation succeeds).
// Aggregation is not supported: nothing in the system aggregates.
template <class T> class CComClassFactory : public CUnknownImpl<IClassFactory> {
public:
    LOMB_COM_MODULE_LOCAL CComClassFactory() : m_serverLocks(&ComModuleLockCount()) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return CreateComObject<T>(riid, object);
    }
    HRESULT LockServer(BOOL lock) override {
        if (lock)
            ++*m_serverLocks;
        else if (*m_serverLocks > 0)
            --*m_serverLocks;
        return S_OK;
    }

private:
    std::atomic<long>* m_serverLocks;
};
