/*
 * Composes world position, rotation and scale on demand by going up the parent chain, and turns
 * world values being set into the local ones that are stored. The setters end in MarkChanged,
 * which stamps the transform and may push the stamp down to watched descendants. Reparenting goes
 * through DetachFromParent and then AttachTo, which together keep the child lists and the watch
 * counts of both ancestor chains right.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// A zero divisor gives 0 in that component instead of infinity: (6, 4, 1) by (2, 0, 1) is (3, 0,
// 1). An axis scaled flat therefore inverts to 0.
Vector3 Divide(Vector3 a, Vector3 b) {
    auto safe = [](float x, float y) { return y != 0 ? x / y : 0.0f; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}

}  // namespace

Vector3 Transform::Position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

void Transform::Position(Vector3 value) {
    _localPosition = _parent ? _parent->InverseTransformPoint(value) : value;
    MarkChanged();
}

Quaternion Transform::Rotation() const {
    return _parent ? (_parent->Rotation() * _localRotation).Normalized() : _localRotation;
}

void Transform::Rotation(Quaternion value) {
    _localRotation = _parent ? (Quaternion::Inverse(_parent->Rotation()) * value).Normalized() : value.Normalized();
    MarkChanged();
}

Vector3 Transform::LossyScale() const {
    return _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Up the chain, each level taking the point into its parent's space.
    Vector3 point = local;
    // Scale first, then rotation, then translation: with scale 2, no rotation and position 5, x =
    // 1 becomes 7.
    for (const Transform* t = this; t; t = t->_parent)
        point = t->_localPosition + t->_localRotation * Vector3::Scale(t->_localScale, point);
    return point;
}

// Recurses to the root first, then undoes each level on the way back, in the reverse order of
// TransformPoint: translation, rotation, scale.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    return Divide(Quaternion::Inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    assert((!parent || !parent->IsChildOf(*this)) && "SetParent: a transform cannot become its own descendant");
    if (parent) parent->BuildChildren();  // after the children its file gives it
    if (parent && parent->IsChildOf(*this)) return;
    // The world pose and activity are read while the old parent is still linked; after the detach
    // they would come from the local values alone.
    Vector3 position = Position();
    Quaternion rotation = Rotation();
    Vector3 scale = LossyScale();
    bool wasActive = _owner->ActiveInHierarchy();
    DetachFromParent();
    AttachTo(parent);
    MarkChanged();
    _owner->GetWorld().HierarchyChangedAt(this);
    if (worldPositionStays) {
        Position(position);
        Rotation(rotation);
        // A world scale of 6 under a parent whose world scale is 3 is stored as 2.
        _localScale = parent ? Divide(scale, parent->LossyScale()) : scale;
        MarkChanged();
    }
    _owner->HierarchyActivityMayHaveChanged(wasActive);
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // A subtree carrying 2 watches takes 2 off each former ancestor, so their pushes no longer
    // count on it.
    if (_watchedBelow != 0)
        for (Transform* t = _parent; t; t = t->_parent) t->_watchedBelow -= _watchedBelow;
    _owner->GetWorld().HierarchyChangedAt(_parent);
    _parent = nullptr;
    MarkChanged();
}

void Transform::AttachTo(Transform* parent) {
    _parent = parent;
    if (!parent) return;
    parent->_children.push_back(this);
    if (_watchedBelow != 0)
        for (Transform* t = parent; t; t = t->_parent) t->_watchedBelow += _watchedBelow;
}

// Only the first of nested watches touches the counts. _movedAt starts as the newest change stamp
// on the chain, so MovedSince agrees with ChangedSince from the start.
void Transform::Watch() {
    if (_watches++ != 0) return;
    for (Transform* t = this; t; t = t->_parent) {
        ++t->_watchedBelow;
        _movedAt = std::max(_movedAt, t->_changedAt);
    }
}

void Transform::Unwatch() {
    assert(_watches > 0);
    if (--_watches != 0) return;
    for (Transform* t = this; t; t = t->_parent) --t->_watchedBelow;
    _movedAt = 0;
}

void Transform::PushMoved(std::uint64_t stamp) {
    if (_watches != 0) _movedAt = stamp;
    for (Transform* child : _children)
        if (child->_watchedBelow != 0) child->PushMoved(stamp);
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::BuildDeferredChildren() const { _owner->GetWorld().BuildDeferredChildren(*_owner); }

// An empty path gives this transform, so "a/" finds the same child as "a". Children() builds
// deferred children at each level on the way down.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->Children())
            if (child->_owner->Name() == name) { next = child; break; }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

}  // namespace engine
