// The class registry: the file "components.reg" in the program folder that names, for every
// registered class, its CLSID, ProgIDs, threading model and the in-process server library that
// implements it. Servers write it when registered (lomb_regsvr, ComServer.h); the runtime reads it
// to create objects (ComRuntime.h).
//
// The file is UTF-8 text, one class per line, six fields separated by tabs:
//
//     CLSID  ProgID  VersionIndependentProgID  ThreadingModel  Library  Description
//
// with the CLSID in braces and the library path relative to the program folder (or absolute when
// the library lies outside it). Lines starting with "#" and lines that do not read are ignored.
// A version-independent ProgID names the class registered last under it: registering moves a
// class's line to the end.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

#include <string_view>
#include <vector>

struct ClassRegistration {
    CLSID clsid{};
    CString progId;
    CString versionIndependentProgId;
    CString threadingModel;
    CString library;
    CString description;
};

class CClassRegistry {
public:
    static constexpr const char* kFileName = "components.reg";
    // The registry file of the program folder.
    static CString DefaultPath();

    explicit CClassRegistry(CString path = DefaultPath());

    // Reads the file; a missing file is an empty registry. REGDB_E_READREGDB when the file cannot
    // be read or is larger than 1 MiB.
    HRESULT Load();
    // Writes the file through a temporary file renamed over it. REGDB_E_WRITEREGDB on failure.
    HRESULT Save() const;
    // Replaces the classes by those of the file's text (what Load does after reading it).
    void ParseText(std::string_view text);
    // The file's text.
    CString FormatText() const;

    const ClassRegistration* FindClass(REFCLSID clsid) const;
    // A versioned ProgID first, then a version-independent one; letter case is ignored.
    const ClassRegistration* FindProgId(std::string_view progId) const;
    // Adds or replaces the class (by CLSID) at the end. E_INVALIDARG when a field holds a tab or
    // a line break, or the library is empty.
    HRESULT Register(ClassRegistration registration);
    bool Unregister(REFCLSID clsid);
    const std::vector<ClassRegistration>& GetClasses() const { return m_classes; }

    // The library's path for loading: relative paths are taken from the registry's folder and
    // may not leave it ("..": an empty result).
    CString ResolveLibraryPath(const ClassRegistration& registration) const;
    // The path to store for a library: relative to the registry's folder when the library lies
    // inside it, else absolute.
    CString StoredLibraryPath(const char* libraryPath) const;

    const CString& GetPath() const { return m_path; }

private:
    CString m_path;
    std::vector<ClassRegistration> m_classes;
};

// Holds an exclusive lock on the registry's folder against other processes that register at the
// same time (the build registers several servers).
class CClassRegistryLock {
public:
    explicit CClassRegistryLock(const CClassRegistry& registry);
    ~CClassRegistryLock();
    CClassRegistryLock(const CClassRegistryLock&) = delete;
    CClassRegistryLock& operator=(const CClassRegistryLock&) = delete;

private:
    int m_fd = -1;
};
