// The component runtime: initialisation, creating objects by class through the class registry
// (ClassRegistry.h) and the in-process servers it names, and unloading servers no longer in use.
//
// A server library is loaded on the first request for one of its classes and stays loaded until
// CoFreeUnusedLibraries finds that its DllCanUnloadNow says S_OK.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/com/ComTypes.h"
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

struct IUnknown;

// Class contexts. Only in-process servers exist; a request that does not allow them finds no class.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_MULTITHREADED = 0x0;

// Initialisation only counts calls per thread: S_OK for the first, S_FALSE for nested ones.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

// Creates an object of a registered class. Aggregation (a non-null outer) is not supported:
// CLASS_E_NOAGGREGATION. REGDB_E_CLASSNOTREG for an unknown class, CO_E_DLLNOTFOUND when its
// library does not load, CO_E_ERRORINDLL when the library lacks DllGetClassObject.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** object);
// The class object (usually IClassFactory) of a registered class.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID riid, void** object);

// ProgIDs match ignoring letter case. A version-independent ProgID names the class registered
// last under it. CO_E_CLASSSTRING when no class has the ProgID.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// The versioned ProgID in a new buffer from the task allocator; REGDB_E_CLASSNOTREG when unknown.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

// Makes a class object of this process creatable by class without the registry (it is found
// before the registry). The runtime holds a reference until CoRevokeClassObject.
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                              DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// Unloads every loaded server whose DllCanUnloadNow returns S_OK.
void CoFreeUnusedLibraries();
// True while the server library at the path (as resolved for loading) is loaded by the runtime.
bool CoIsServerLoaded(const char* libraryPath);

// In-process objects are always running.
HRESULT OleRun(IUnknown* object);

// Registers (or with unregister, unregisters) the classes of a server library by loading it and
// calling its DllRegisterServer / DllUnregisterServer; the lomb_regsvr tool runs this. The
// registry is the one of the program folder. *message, when given, receives an explanation of a
// failure.
HRESULT RegisterServerLibrary(const char* libraryPath, bool unregister, CString* message = nullptr);
