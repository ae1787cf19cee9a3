// A scene object's place: local position, rotation and scale under an optional parent, with ordered
// children. World values are composed on demand from the parent chain; a process-wide change count,
// stamped on a transform whenever it is set or reparented, lets a cache of something placed by the
// chain (a collider's shape) tell whether it went stale.
//
// A watched transform (one a collider is placed by) is told of changes instead of asking: a change is
// pushed down to the watched transforms under it, so MovedSince reads one stamp where ChangedSince walks
// the chain. Each transform counts the watches in its subtree, so the push only descends where one is.
#pragma once

#include <algorithm>
#include <cstdint>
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
    void LocalPosition(Vector3 value) { _localPosition = value; MarkChanged(); }
    Quaternion LocalRotation() const { return _localRotation; }
    void LocalRotation(Quaternion value) { _localRotation = value.Normalized(); MarkChanged(); }
    Vector3 LocalScale() const { return _localScale; }
    void LocalScale(Vector3 value) { _localScale = value; MarkChanged(); }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void LocalEulerAngles(Vector3 degrees) { _localRotation = Quaternion::Euler(degrees); MarkChanged(); }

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
    // The children asked for are built first if the scene file left them unbuilt (deferred_children.h).
    int ChildCount() const {
        BuildChildren();
        return static_cast<int>(_children.size());
    }
    // Room for `count` children in all, so that parenting that many in play does not grow the list.
    void ReserveChildren(std::size_t count) { _children.reserve(count); }
    Transform* GetChild(int index) const {
        BuildChildren();
        return _children[static_cast<std::size_t>(index)];
    }
    const std::vector<Transform*>& Children() const {
        BuildChildren();
        return _children;
    }
    int GetSiblingIndex() const;
    // A descendant by a '/'-separated path of names, first match at each level; nullptr if none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // The change count now; a later ChangedSince(stamp) says whether this transform or an ancestor has
    // been set or reparented since.
    static std::uint64_t ChangeCount() { return s_changes; }
    bool ChangedSince(std::uint64_t stamp) const {
        for (const Transform* t = this; t; t = t->_parent)
            if (t->_changedAt > stamp) return true;
        return false;
    }
    // Watch and Unwatch come in pairs; while watched, MovedSince(stamp) == ChangedSince(stamp) for any
    // stamp given to NotePlaced.
    void Watch();
    void Unwatch();
    bool MovedSince(std::uint64_t stamp) const { return _movedAt > stamp; }
    // A cache placed by watched transforms was brought up to date at change count `stamp`. Until the
    // next such note, a transform that has pushed a change once need not push again: everything
    // watched under it reads as moved already.
    static void NotePlaced(std::uint64_t stamp) { s_lastPlaced = std::max(s_lastPlaced, stamp); }

    // The world's hierarchy version at the latest change to this subtree: a child or a component gained
    // or lost here or anywhere below. What is worked out from a subtree alone keeps while it stays.
    std::uint64_t SubtreeChangedAt() const { return _subtreeChangedAt; }

private:
    friend class World;
    friend class GameObject;
    void DetachFromParent();
    void AttachTo(Transform* parent);
    void MarkChanged() {
        _changedAt = ++s_changes;
        if (_watchedBelow != 0 && _pushedAt <= s_lastPlaced) {
            _pushedAt = _changedAt;
            PushMoved(_changedAt);
        }
    }
    void PushMoved(std::uint64_t stamp);
    void BuildChildren() const {
        if (_childrenDeferred) BuildDeferredChildren();
    }
    void BuildDeferredChildren() const;

    static inline std::uint64_t s_changes = 0;
    static inline std::uint64_t s_lastPlaced = 0;

    GameObject* _owner;
    Transform* _parent = nullptr;
    // Beside the parent link: ChangedSince walks the chain reading only these two.
    std::uint64_t _changedAt = ++s_changes;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
    std::vector<Transform*> _children;
    bool _childrenDeferred = false;  // the owner holds children its scene file has not built yet
    // Watches, after what composing world values reads.
    std::uint64_t _movedAt = 0;      // while watched: a change stamp on the chain since the last placing
    std::uint64_t _pushedAt = 0;     // this transform's last push down
    std::uint32_t _watches = 0;      // on this transform itself
    std::uint32_t _watchedBelow = 0; // on this transform and its descendants
    std::uint64_t _subtreeChangedAt = 0;
};

}  // namespace engine
