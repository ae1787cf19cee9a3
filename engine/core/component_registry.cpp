/*
 * Finds component types by name or C++ type with a linear scan, null when none matches. Results
 * point into the vector, so a later Register may invalidate them.
 */
#include "engine/core/component_registry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const ComponentType& t : _types)
        if (t.name == name) return &t;
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    for (const ComponentType& t : _types)
        if (t.type == type) return &t;
    return nullptr;
}

}  // namespace engine
