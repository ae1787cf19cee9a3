#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

// Fields are floats; written as doubles they show noise (0.44999998807907104). The shortest decimal
// that reads back as the same float keeps a dump readable and loads to the same values.
void TidyFloats(Json& json) {
    if (json.is_number_float()) {
        // + 0 turns a negative zero into zero.
        const float value = static_cast<float>(json.get<double>()) + 0.0f;
        char text[32];
        for (int digits = 6; digits <= 9; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
            if (std::strtof(text, nullptr) == value) break;
        }
        json = std::strtod(text, nullptr);
    } else if (json.is_structured()) {
        for (Json& item : json) TidyFloats(item);
    }
}

Json DumpTree(const GameObject& object);

}  // namespace

Json DumpObject(const GameObject& object) {
    Json out = DumpTree(object);
    TidyFloats(out);
    return out;
}

namespace {

Json DumpTree(const GameObject& object) {
    const Transform& transform = object.GetTransform();
    Json out = Json::object();
    out["name"] = object.Name();
    out["tag"] = object.Tag();
    out["layer"] = object.Layer();
    out["active"] = object.ActiveSelf();
    Json& place = out["transform"] = Json::object();
    FieldTraits<Vector3>::Save(transform.LocalPosition(), place["position"]);
    FieldTraits<Quaternion>::Save(transform.LocalRotation(), place["rotation"]);
    FieldTraits<Vector3>::Save(transform.LocalScale(), place["scale"]);
    Json components = Json::array();
    for (const auto& component : object.Components()) {
        const ComponentType* type = ComponentRegistry::Instance().Find(*component);
        if (!type) {
            // Shown, not hidden: a dump with it will not load, which is the point.
            const Component& unregistered = *component;  // a plain reference: typeid of it has no side effects
            components.push_back(Json{{"type", std::string("unregistered ") + typeid(unregistered).name()}});
            continue;
        }
        Json entry = SaveFields(*type->fields, component.get());
        entry["type"] = type->name;
        if (!component->Enabled()) entry["enabled"] = false;
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    Json children = Json::array();
    for (const Transform* child : transform.Children()) children.push_back(DumpTree(child->GetGameObject()));
    out["children"] = std::move(children);
    return out;
}

}  // namespace

Json DumpScene(const World& world) {
    // The roots first: dumping builds children a load deferred, which adds to the world's list.
    std::vector<const GameObject*> roots;
    for (const auto& object : world.Objects())
        if (!object->IsDestroyed() && !object->GetTransform().Parent()) roots.push_back(object.get());
    Json objects = Json::array();
    for (const GameObject* root : roots) objects.push_back(DumpObject(*root));
    return Json{{"objects", std::move(objects)}};
}

}  // namespace engine
