/*
 * Ties sphere and box colliders to their world's physics: enabling one registers it, disabling one
 * removes it. Placed() builds the world shape from the transform at the moment of the call, and a
 * ray cast against a single collider uses that fresh shape rather than the one stored for the
 * step.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

float LargestAxis(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

void Collider::Reflect(Fields<Collider>& fields) {
    fields.Add("_isTrigger", &Collider::_isTrigger);
    fields.Add("_bounciness", &Collider::_bounciness);
    fields.Add("_friction", &Collider::_friction);
}

void Collider::OnEnable() { PhysicsSystem::Of(GetWorld()).Add(*this); }

void Collider::OnDisable() {
    // With a serial of 0 the collider holds no slot, and removing by its leftover _proxy index
    // could wipe the entry of another collider.
    if (_serial != 0) PhysicsSystem::Of(GetWorld()).Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    Rigidbody* body = GetComponent<Rigidbody>();
    return body && body->IsActiveAndEnabled() ? body : nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    hit = RaycastHit{};
    float distance = 0;
    Vector3 normal;
    if (!detail::RaycastShape(Placed(), ray, maxDistance, distance, normal)) return false;
    detail::FillRaycastHit(const_cast<Collider&>(*this), AttachedRigidbody(), ray, distance, normal, hit);
    return true;
}

void SphereCollider::Reflect(Fields<SphereCollider>& fields) {
    fields.Inherit<Collider>();
    fields.Add("_center", &SphereCollider::_center);
    fields.Add("_radius", &SphereCollider::_radius);
}

detail::PlacedShape SphereCollider::Placed() const {
    const Transform& t = GetTransform();
    // Absolute values let a mirrored scale count by its size: radius 0.5 under scale (1, -3, 2)
    // passes 1.5.
    return detail::PlaceSphere(t.TransformPoint(_center), _radius * LargestAxis(t.LossyScale()));
}

void SphereCollider::Awake() {
    // The negated test also catches NaN, which a plain "less than zero" would miss. The stored
    // radius is left as it is.
    if (!(_radius >= 0))
        LogWarning("SphereCollider on " + GetGameObject().Path() + ": radius " + std::to_string(_radius) +
                   " is not a size; using its magnitude");
}

void BoxCollider::Reflect(Fields<BoxCollider>& fields) {
    fields.Inherit<Collider>();
    fields.Add("_center", &BoxCollider::_center);
    fields.Add("_size", &BoxCollider::_size);
}

detail::PlacedShape BoxCollider::Placed() const {
    const Transform& t = GetTransform();
    // Passes half sides along the box's own axes: size (2, 1, 1) under scale (3, 1, 1) gives (3,
    // 0.5, 0.5).
    return detail::PlaceBox(t.TransformPoint(_center), t.Rotation(), Vector3::Scale(_size, t.LossyScale()) * 0.5f);
}

void BoxCollider::Awake() {
    if (!(_size.x >= 0 && _size.y >= 0 && _size.z >= 0))
        LogWarning("BoxCollider on " + GetGameObject().Path() + ": size has a negative or missing side; using magnitudes");
}

}  // namespace engine
