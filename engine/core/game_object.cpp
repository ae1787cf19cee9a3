/*
 * Implements the object's side of naming, activation and attaching components; it updates its own
 * state first and then tells the World.
 */
#include "engine/core/game_object.h"

#include <cassert>

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : _world(&world), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

std::string GameObject::Path() const {
    std::string path = _name;
    // Names are prepended going up: for C under B under A, the path grows "C", "B/C", "A/B/C".
    for (const Transform* t = _transform.Parent(); t; t = t->Parent()) path = t->GetGameObject().Name() + "/" + path;
    return path;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    bool wasActive = _activeInHierarchy;
    _activeSelf = value;
    HierarchyActivityMayHaveChanged(wasActive);
}

void GameObject::DeferChildren(std::unique_ptr<DeferredChildren> children) {
    assert(!_activeInHierarchy && _transform._children.empty() && "DeferChildren: only an inactive, childless object");
    _deferredChildren = std::move(children);
    _transform._childrenDeferred = _deferredChildren != nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The owner is set before ComponentAdded runs, since the component reaches its transform and
    // world through this pointer.
    component->_gameObject = this;
    Component& added = *component;
    _components.push_back(std::move(component));
    _world->ComponentAdded(added);
}

void GameObject::HierarchyActivityMayHaveChanged(bool wasActive) {
    const Transform* parent = _transform.Parent();
    // Under an inactive parent both old and new activity are false, so flipping the flag stops
    // here.
    bool nowActive = _activeSelf && (!parent || parent->GetGameObject()._activeInHierarchy);
    if (nowActive == wasActive) return;
    _world->ChangeActivity(*this, nowActive);
}

}  // namespace engine
