/*
 * Turns a class identifier into a live object by finding the class object that makes it.
 * CoCreateInstance asks CoGetClassObject for a factory, which looks first among the class objects
 * registered in this process, then reads the registry, loads the library named there and calls its
 * DllGetClassObject. Loaded servers and registered class objects live in one process-wide Runtime
 * guarded by one mutex, while the initialisation count is kept per thread and is not consulted
 * when objects are created. ProgID lookups read the registry file anew and do not touch the
 * Runtime.
 */
#include "platform/com/ComRuntime.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMem.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace {

using GetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT (*)();
using RegisterFunction = HRESULT (*)();

// canUnloadNow is null when the library lacks DllCanUnloadNow; CoFreeUnusedLibraries then keeps
// the server loaded.
struct LoadedServer {
    CString path; // as resolved from the registry, made canonical
    void* handle;
    GetClassObjectFunction getClassObject;
    CanUnloadNowFunction canUnloadNow;
};

struct RegisteredClassObject {
    DWORD cookie;
    CLSID clsid;
    CComPtr<IUnknown> object;
};

// The mutex guards the other members and is not recursive, so code called while it is held must
// not come back into a function that locks it.
struct Runtime {
    std::mutex mutex;
    std::vector<LoadedServer> servers;
    std::vector<RegisteredClassObject> classObjects;
    DWORD lastCookie = 0;
};

Runtime& TheRuntime() {
    static Runtime* runtime = new Runtime; // never destroyed: servers may call in at exit
    return *runtime;
}

thread_local int t_initCount = 0;

// Gives different spellings of, and links to, one library the same name, so LoadServer finds it
// again. A path that cannot be resolved is returned unchanged and left for dlopen to judge.
CString CanonicalPath(const CString& path) {
    char* resolved = ::realpath(path, nullptr);
    if (!resolved)
        return path;
    CString result(resolved);
    std::free(resolved);
    return result;
}

// Loads (once) the server library at path. Called with the runtime locked.
HRESULT LoadServer(Runtime& runtime, const CString& path, GetClassObjectFunction* getClassObject) {
    const CString canonical = CanonicalPath(path);
    for (const LoadedServer& server : runtime.servers) {
        if (server.path == canonical) {
            *getClassObject = server.getClassObject;
            return S_OK;
        }
    }
    // RTLD_NOW makes an unresolved function fail here instead of at a later call. RTLD_LOCAL keeps
    // the exports, which have the same names in each server, from resolving symbols in libraries
    // loaded later.
    void* handle = ::dlopen(canonical, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return CO_E_DLLNOTFOUND;
    auto get = reinterpret_cast<GetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
    auto canUnload = reinterpret_cast<CanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"));
    if (!get) {
        ::dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    runtime.servers.push_back({canonical, handle, get, canUnload});
    *getClassObject = get;
    return S_OK;
}

HRESULT FindRegisteredClassObject(Runtime& runtime, REFCLSID clsid, REFIID riid, void** object) {
    for (const RegisteredClassObject& entry : runtime.classObjects) {
        if (entry.clsid == clsid)
            return entry.object->QueryInterface(riid, object);
    }
    return REGDB_E_CLASSNOTREG;
}

} // namespace

HRESULT CoInitialize(void* reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(void*, DWORD) {
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (t_initCount > 0)
        --t_initCount;
}

HRESULT OleInitialize(void* reserved) {
    return CoInitialize(reserved);
}

void OleUninitialize() {
    CoUninitialize();
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Either in-process bit (0x1 or 0x2) is enough: CLSCTX_ALL passes, while CLSCTX_LOCAL_SERVER
    // (0x4) alone masks to 0.
    if (!(context & CLSCTX_INPROC))
        return REGDB_E_CLASSNOTREG;
    Runtime& runtime = TheRuntime();
    GetClassObjectFunction getClassObject = nullptr;
    {
        std::lock_guard lock(runtime.mutex);
        HRESULT hr = FindRegisteredClassObject(runtime, clsid, riid, object);
        // REGDB_E_CLASSNOTREG means no class object is registered in this process, so the search
        // moves on to the registry. Other results end it, including a failed query for the
        // interface asked for.
        if (hr != REGDB_E_CLASSNOTREG)
            return hr;
        // Read on each request that gets this far, so classes registered since the last one are
        // found.
        CClassRegistry registry;
        hr = registry.Load();
        if (FAILED(hr))
            return hr;
        const ClassRegistration* registration = registry.FindClass(clsid);
        if (!registration)
            return REGDB_E_CLASSNOTREG;
        const CString path = registry.ResolveLibraryPath(*registration);
        if (path.IsEmpty())
            return CO_E_DLLNOTFOUND;
        hr = LoadServer(runtime, path, &getClassObject);
        if (FAILED(hr))
            return hr;
    }
    // Outside the lock: a server may create other objects while making its class object.
    return getClassObject(clsid, riid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    CComPtr<IClassFactory> factory;
    const HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory,
                                        reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(nullptr, riid, object);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (!progId || !clsid)
        return E_INVALIDARG;
    CClassRegistry registry;
    const HRESULT hr = registry.Load();
    if (FAILED(hr))
        return hr;
    const ClassRegistration* registration = registry.FindProgId(progId);
    if (!registration)
        return CO_E_CLASSSTRING;
    *clsid = registration->clsid;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (!progId)
        return E_INVALIDARG;
    *progId = nullptr;
    CClassRegistry registry;
    const HRESULT hr = registry.Load();
    if (FAILED(hr))
        return hr;
    const ClassRegistration* registration = registry.FindClass(clsid);
    if (!registration || registration->progId.IsEmpty())
        return REGDB_E_CLASSNOTREG;
    // One more byte for the terminating null, which the copy below includes.
    const size_t size = static_cast<size_t>(registration->progId.GetLength()) + 1;
    *progId = static_cast<LPOLESTR>(CoTaskMemAlloc(size));
    if (!*progId)
        return E_OUTOFMEMORY;
    std::memcpy(*progId, registration->progId.c_str(), size);
    return S_OK;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD, DWORD, DWORD* cookie) {
    if (!classObject || !cookie)
        return E_INVALIDARG;
    Runtime& runtime = TheRuntime();
    std::lock_guard lock(runtime.mutex);
    // Zero is skipped when the counter wraps: after 4294967295 the next cookie is 1, so 0 is never
    // handed out.
    if (++runtime.lastCookie == 0)
        ++runtime.lastCookie;
    runtime.classObjects.push_back({runtime.lastCookie, clsid, CComPtr<IUnknown>(classObject)});
    *cookie = runtime.lastCookie;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    // Declared before the lock so that it is destroyed after it: the runtime's reference is
    // dropped with the mutex free, and a destructor run by that may call back into the runtime.
    CComPtr<IUnknown> released;
    Runtime& runtime = TheRuntime();
    std::lock_guard lock(runtime.mutex);
    for (auto it = runtime.classObjects.begin(); it != runtime.classObjects.end(); ++it) {
        if (it->cookie == cookie) {
            released = std::move(it->object); // released after the entry is gone
            runtime.classObjects.erase(it);
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

void CoFreeUnusedLibraries() {
    Runtime& runtime = TheRuntime();
    std::lock_guard lock(runtime.mutex);
    for (auto it = runtime.servers.begin(); it != runtime.servers.end();) {
        if (it->canUnloadNow && it->canUnloadNow() == S_OK) {
            ::dlclose(it->handle);
            // erase returns the next entry, so only the other branch steps forward.
            it = runtime.servers.erase(it);
        } else {
            ++it;
        }
    }
}

bool CoIsServerLoaded(const char* libraryPath) {
    if (!libraryPath)
        return false;
    const CString canonical = CanonicalPath(libraryPath);
    Runtime& runtime = TheRuntime();
    std::lock_guard lock(runtime.mutex);
    for (const LoadedServer& server : runtime.servers)
        if (server.path == canonical)
            return true;
    return false;
}

HRESULT OleRun(IUnknown* object) {
    return object ? S_OK : E_INVALIDARG;
}

HRESULT RegisterServerLibrary(const char* libraryPath, bool unregister, CString* message) {
    const auto fail = [&](HRESULT hr, const CString& text) {
        if (message)
            *message = text;
        return hr;
    };
    if (!libraryPath || !*libraryPath)
        return fail(E_INVALIDARG, "no library named");
    // A path without a separator would make the loader search the library path.
    CString path(libraryPath);
    if (path.Find('/') < 0)
        path = "./" + path;
    // This handle is not entered in the runtime's server list. dlopen counts its users, so the
    // close below does not unload a library that the runtime also has loaded.
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read before any other dl call, which could replace the text.
        const char* error = ::dlerror();
        return fail(CO_E_DLLNOTFOUND, error ? error : "the library does not load");
    }
    const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto function = reinterpret_cast<RegisterFunction>(::dlsym(handle, name));
    // Stands when the function is missing, so the library can be closed in one place before either
    // failure is reported.
    HRESULT hr = CO_E_ERRORINDLL;
    if (function)
        hr = function();
    ::dlclose(handle);
    if (!function)
        return fail(hr, CString("the library does not export ") + name);
    if (FAILED(hr))
        return fail(hr, CString(name) + " failed");
    return hr;
}
