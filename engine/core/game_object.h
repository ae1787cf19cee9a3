// A scene object: name, tag, layer, active flag, a transform and its components. Objects are created,
// destroyed and copied through their World, which owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/deferred_children.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class World;

namespace detail {
// `component` as a T, or nullptr. A final type matches only its own exact type, which typeid tells
// without the walk through the class tree that dynamic_cast makes.
template <typename T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_final_v<T>) return typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
    else return dynamic_cast<T*>(component);
}
}  // namespace detail

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void Name(std::string value) { _name = std::move(value); }
    const std::string& Tag() const { return _tag; }
    void Tag(std::string value) { _tag = std::move(value); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void Layer(int value) { _layer = value; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    World& GetWorld() const { return *_world; }
    // "Root/Child/Grandchild", the path a scene file uses to name this object.
    std::string Path() const;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        Attach(std::move(owned));
        return component;
    }
    // The first component of type T (by order of addition), or nullptr.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (!c->_removed)
                if (auto* t = detail::ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    // This object's component first, then up the parent chain.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->Parent())
            if (T* found = t->GetGameObject().template GetComponent<T>()) return found;
        return nullptr;
    }
    // This object first, then its descendants depth-first.
    template <typename T>
    T* GetComponentInChildren() const {
        if (T* found = GetComponent<T>()) return found;
        for (const Transform* child : _transform.Children())
            if (T* found = child->GetGameObject().template GetComponentInChildren<T>()) return found;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (!c->_removed)
                if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Grows each time the object stops being active in the hierarchy (or is destroyed); routines and
    // tweens remember it to notice a deactivation without a callback.
    std::uint32_t Deactivations() const { return _deactivations; }
    bool IsDestroyed() const { return _destroyed; }

    // Children to be built when first needed instead of now; the object must be inactive in the
    // hierarchy and have no children yet.
    void DeferChildren(std::unique_ptr<DeferredChildren> children);
    bool HasDeferredChildren() const { return _deferredChildren != nullptr; }

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    // Re-derives the cached hierarchy activity of this subtree after a parent or flag change and runs
    // the enable or disable callbacks of what changed.
    void HierarchyActivityMayHaveChanged(bool wasActive);

    World* _world;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _keepAcrossLoads = false;
    bool _destroyed = false;
    std::uint32_t _deactivations = 0;
    std::uint64_t _creationSerial = 0;  // the world's objects stay in this order
    Transform _transform;
    std::unique_ptr<DeferredChildren> _deferredChildren;
    std::vector<std::unique_ptr<Component>> _components;
};

inline Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }
inline World& Component::GetWorld() const { return _gameObject->GetWorld(); }

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace engine
