// CObject and its runtime classes. A data class derives from CObject and carries a CRuntimeClass
// record: its name, size, schema, creation function and base class. Serial classes register the
// record by name when their library loads, so that an archive can create an object from the class
// name it finds in a file.
//
//     // zxm.h                                  // zxm.cpp (also includes Archive.h)
//     class zxm : public CObject {              IMPLEMENT_SERIAL(zxm, CObject, 0)
//         DECLARE_SERIAL(zxm)
//     public: ...
//     };
#pragma once

#include "platform/base/Types.h"

#include <string_view>
#include <type_traits>

class CArchive;
class CObject;

// A schema with this bit is versionable: a reader accepts whatever schema the file holds, and the
// object asks the archive (GetObjectSchema) which one it is reading.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000;
// The schema of a class that can be created by name but not stored in an archive.
constexpr UINT NO_SCHEMA = 0xFFFF;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // NO_SCHEMA for classes that are not serial
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // nullptr for a class without a creation function.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    bool IsSerializable() const { return m_wSchema != NO_SCHEMA; }

    // Registered classes by exact name; nullptr when the name is unknown.
    static const CRuntimeClass* FromName(std::string_view className);
    static CObject* CreateObject(std::string_view className);
};

// Keeps a runtime class registered by name for as long as the library defining it is loaded. The
// IMPLEMENT_ macros define one of these per class; the first class registered under a name wins.
class CRuntimeClassRegistration {
public:
    explicit CRuntimeClassRegistration(const CRuntimeClass* runtimeClass);
    ~CRuntimeClassRegistration();
    CRuntimeClassRegistration(const CRuntimeClassRegistration&) = delete;
    CRuntimeClassRegistration& operator=(const CRuntimeClassRegistration&) = delete;

private:
    const CRuntimeClass* m_class;
};

class CObject {
public:
    virtual ~CObject() = default;
    // Objects are never copied as a whole: data classes copy through their own constructors.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Writes the object when the archive is storing, reads it when loading.
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}

    bool IsKindOf(const CRuntimeClass* runtimeClass) const;
    bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// The declarations leave the class body in its public section, as the framework's did.
#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static const CRuntimeClass class##class_name;                                                  \
    static const CRuntimeClass* GetThisClass() {                                                   \
        return &class##class_name;                                                                 \
    }                                                                                              \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

// The class can also be read through `ar >> pointer`, which checks the class it reads.
#define DECLARE_SERIAL(class_name)                                                                 \
    DECLARE_DYNCREATE(class_name)                                                                  \
    friend CArchive& operator>>(CArchive& ar, class_name*& object);

#define LOMB_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                   \
    static_assert(std::is_base_of_v<base_class_name, class_name>,                                  \
                  #class_name " must derive from " #base_class_name);                              \
    constinit const CRuntimeClass class_name::class##class_name = {                                \
        #class_name, static_cast<int>(sizeof(class_name)), schema, create,                         \
        RUNTIME_CLASS(base_class_name)};                                                           \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                                     \
        return RUNTIME_CLASS(class_name);                                                          \
    }                                                                                              \
    static const CRuntimeClassRegistration lombRegistration_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    LOMB_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NO_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject() {                                                          \
        return new class_name;                                                                     \
    }                                                                                              \
    LOMB_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NO_SCHEMA, class_name::CreateObject)

// Needs platform/mfc/Archive.h in the implementing file.
#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                      \
    CObject* class_name::CreateObject() {                                                          \
        return new class_name;                                                                     \
    }                                                                                              \
    LOMB_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)     \
    CArchive& operator>>(CArchive& ar, class_name*& object) {                                      \
        object = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));               \
        return ar;                                                                                 \
    }
