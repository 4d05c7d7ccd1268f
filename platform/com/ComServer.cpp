/*
 * Walks a server's class table to hand out class objects and to add or remove the table's rows in
 * the class registry. Registering and unregistering keep one order: take the registry lock, load,
 * apply the rows, save. An early return skips the save.
 */
#include "platform/com/ComServer.h"

#include "platform/com/ClassRegistry.h"

#include <dlfcn.h>

HRESULT ComServerGetClassObject(const ComServerClass* classes, size_t count, REFCLSID clsid,
                                REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (size_t i = 0; i < count; ++i) {
        // A row without a clsid or a getter is passed over, and the search goes on with the rows
        // after it.
        if (classes[i].clsid && *classes[i].clsid == clsid && classes[i].getClassObject)
            return classes[i].getClassObject(riid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ComServerRegister(const ComServerClass* classes, size_t count, const void* anchor) {
    Dl_info info{};
    // dladdr maps the anchor's address to the loaded library that contains it, which yields the
    // path to register.
    if (!::dladdr(anchor, &info) || !info.dli_fname)
        return SELFREG_E_CLASS;
    CClassRegistry registry;
    // Taken before Load and held past Save, so the whole read-change-write runs under one lock.
    CClassRegistryLock lock(registry);
    HRESULT hr = registry.Load();
    if (FAILED(hr))
        return hr;
    const CString library = registry.StoredLibraryPath(info.dli_fname);
    for (size_t i = 0; i < count; ++i) {
        const ComServerClass& c = classes[i];
        // Unlike in ComServerUnregister, a row without a clsid ends the whole call, before Save.
        if (!c.clsid)
            return SELFREG_E_CLASS;
        ClassRegistration registration;
        registration.clsid = *c.clsid;
        registration.progId = c.progId;
        registration.versionIndependentProgId = c.versionIndependentProgId;
        registration.description = c.description;
        registration.threadingModel = c.threadingModel;
        registration.library = library;
        if (FAILED(registry.Register(std::move(registration))))
            return SELFREG_E_CLASS;
    }
    return registry.Save();
}

HRESULT ComServerUnregister(const ComServerClass* classes, size_t count) {
    CClassRegistry registry;
    CClassRegistryLock lock(registry);
    HRESULT hr = registry.Load();
    if (FAILED(hr))
        return hr;
    for (size_t i = 0; i < count; ++i) {
        if (classes[i].clsid)
            registry.Unregister(*classes[i].clsid);
    }
    return registry.Save();
}
