/*
 * Keeps the run-time class records reachable by name and answers questions about descent.
 * Registration objects add their records to a map guarded by a mutex and remove them in their
 * destructors; creation by name looks the record up there and then calls its creation function.
 * Descent needs no registry: it follows the base pointers from record to record and compares
 * addresses.
 */
#include "platform/mfc/Object.h"

#include <map>
#include <mutex>
#include <string>

namespace {

// Process-wide: platform_mfc is a shared library, so the program and the component servers it
// loads share one registry.
struct ClassRegistry {
    std::mutex mutex;
    // std::less<> lets find take a string_view without building a std::string first.
    std::map<std::string, const CRuntimeClass*, std::less<>> byName;
};

ClassRegistry& Registry() {
    // Built on first use, because registrations are static objects of other source files and may
    // run before this file's own statics. It is complete before the first registration's
    // constructor ends, so it is also destroyed after that registration.
    static ClassRegistry registry;
    return registry;
}

} // namespace

constinit const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)),
                                                       NO_SCHEMA, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

CObject* CRuntimeClass::CreateObject() const {
    if (!m_pfnCreateObject)
        return nullptr;
    return m_pfnCreateObject();
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // A null base means no restriction, so any class passes.
    if (!base)
        return true;
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == base)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view className) {
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.byName.find(className);
    return it == registry.byName.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(std::string_view className) {
    // FromName has released the lock when the creation function runs, so a constructor may itself
    // look up classes.
    const CRuntimeClass* runtimeClass = FromName(className);
    return runtimeClass ? runtimeClass->CreateObject() : nullptr;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass* runtimeClass)
    : m_class(runtimeClass) {
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.byName.emplace(runtimeClass->m_lpszClassName, runtimeClass);
}

CRuntimeClassRegistration::~CRuntimeClassRegistration() {
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.byName.find(m_class->m_lpszClassName);
    // Only the registration that won the name takes it away again.
    if (it != registry.byName.end() && it->second == m_class)
        registry.byName.erase(it);
}
