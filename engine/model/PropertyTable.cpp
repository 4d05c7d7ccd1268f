/*
 * Keeps template keys in a hash map, whose found descriptors stay at their address while further
 * keys are registered.
 */
#include "engine/model/PropertyTable.h"

namespace fvegn {

void PropertyTable::Register(std::string key, PropertyDescriptor descriptor) {
    m_keys.insert_or_assign(std::move(key), std::move(descriptor));
}

const PropertyDescriptor* PropertyTable::Find(std::string_view key) const {
    const auto found = m_keys.find(key);
    return found == m_keys.end() ? nullptr : &found->second;
}

} // namespace fvegn
