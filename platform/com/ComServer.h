// In-process servers. A server library declares its creatable classes once, in one table, and
// LOMB_COM_SERVER turns the table into the four functions every server exports:
//
//     const ComServerClass kClasses[] = {
//         {&CLSID_FolvoReport, "fvpro.FolvoReport.30", "fvpro.FolvoReport", "FolvoReport Class",
//          "Apartment", &GetClassObjectOf<CFolvoReport>},
//     };
//     LOMB_COM_SERVER(kClasses)
//
// - DllGetClassObject hands out a class factory for a listed class (CLASS_E_CLASSNOTAVAILABLE
//   for others);
// - DllCanUnloadNow says S_OK when no object made by the library's code is alive and no client
//   holds a LockServer lock;
// - DllRegisterServer writes the classes with the library's path into the program folder's class
//   registry; DllUnregisterServer removes them.
#pragma once

#include "platform/com/ClassFactory.h"
#include "platform/com/Unknown.h"

#include <cstddef>
#include <iterator>

struct ComServerClass {
    const CLSID* clsid;
    const char* progId;                   // versioned: "fvpro.FolvoReport.30"
    const char* versionIndependentProgId; // "fvpro.FolvoReport"
    const char* description;              // "FolvoReport Class"
    const char* threadingModel;           // "Apartment", or "" for none
    HRESULT (*getClassObject)(REFIID riid, void** object);
};

// The class object getter of a table entry: a CComClassFactory<T> made by the server's own code.
template <class T> LOMB_COM_MODULE_LOCAL HRESULT GetClassObjectOf(REFIID riid, void** object) {
    return CreateComObject<CComClassFactory<T>>(riid, object);
}

// The work of the exported functions. `anchor` is any address inside the server library; it
// tells which library registers.
HRESULT ComServerGetClassObject(const ComServerClass* classes, size_t count, REFCLSID clsid,
                                REFIID riid, void** object);
HRESULT ComServerRegister(const ComServerClass* classes, size_t count, const void* anchor);
HRESULT ComServerUnregister(const ComServerClass* classes, size_t count);

#define LOMB_COM_SERVER_EXPORT extern "C" __attribute__((visibility("default")))

#define LOMB_COM_SERVER(classes)                                                                   \
    LOMB_COM_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) { \
        return ComServerGetClassObject(std::data(classes), std::size(classes), clsid, riid,        \
                                       object);                                                    \
    }                                                                                              \
    LOMB_COM_SERVER_EXPORT HRESULT DllCanUnloadNow() {                                             \
        return ComModuleObjectCount() == 0 && ComModuleLockCount() == 0 ? S_OK : S_FALSE;          \
    }                                                                                              \
    LOMB_COM_SERVER_EXPORT HRESULT DllRegisterServer() {                                           \
        static const char anchor = 0;                                                              \
        return ComServerRegister(std::data(classes), std::size(classes), &anchor);                 \
    }                                                                                              \
    LOMB_COM_SERVER_EXPORT HRESULT DllUnregisterServer() {                                         \
        return ComServerUnregister(std::data(classes), std::size(classes));                        \
    }
