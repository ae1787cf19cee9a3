// A scene object's place: local position, rotation and scale under an optional parent, with ordered
// children. World values are composed on demand from the parent chain, so there is no cache to go stale.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}

    GameObject& GetGameObject() const { return *_owner; }

    Vector3 LocalPosition() const { return _localPosition; }
    void LocalPosition(Vector3 value) { _localPosition = value; }
    Quaternion LocalRotation() const { return _localRotation; }
    void LocalRotation(Quaternion value) { _localRotation = value.Normalized(); }
    Vector3 LocalScale() const { return _localScale; }
    void LocalScale(Vector3 value) { _localScale = value; }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void LocalEulerAngles(Vector3 degrees) { _localRotation = Quaternion::Euler(degrees); }

    Vector3 Position() const;
    void Position(Vector3 value);
    Quaternion Rotation() const;
    void Rotation(Quaternion value);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void EulerAngles(Vector3 degrees) { Rotation(Quaternion::Euler(degrees)); }
    // The world scale as the product of the chain's scales (exact without rotated non-uniform scale).
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }

    Transform* Parent() const { return _parent; }
    Transform& Root();
    // Keeps the world pose when worldPositionStays, else keeps the local values. A parent inside this
    // transform's own subtree is refused (asserts).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    // Room for `count` children in all, so that parenting that many in play does not grow the list.
    void ReserveChildren(std::size_t count) { _children.reserve(count); }
    Transform* GetChild(int index) const { return _children[static_cast<std::size_t>(index)]; }
    const std::vector<Transform*>& Children() const { return _children; }
    int GetSiblingIndex() const;
    // A descendant by a '/'-separated path of names, first match at each level; nullptr if none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class World;
    void DetachFromParent();

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
};

}  // namespace engine
