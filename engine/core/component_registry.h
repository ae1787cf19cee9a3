// Component types by name, for scene files and template copies. Each module registers its types
// explicitly at start-up (static registrars would be dropped from static libraries).
#pragma once

#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/fields.h"

namespace engine {

struct ComponentType {
    std::string name;
    std::type_index type;
    Component& (*add)(GameObject&);
    const std::vector<FieldInfo>* fields;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <typename T>
    void Register(std::string name) {
        if (Find(std::type_index(typeid(T)))) return;
        _types.push_back(ComponentType{std::move(name), std::type_index(typeid(T)),
                                       [](GameObject& object) -> Component& { return object.AddComponent<T>(); },
                                       &FieldsOf<T>()});
    }
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    const ComponentType* Find(const Component& component) const { return Find(std::type_index(typeid(component))); }

private:
    std::vector<ComponentType> _types;
};

}  // namespace engine
