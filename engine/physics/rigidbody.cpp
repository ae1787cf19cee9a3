/*
 * Holds a rigid body's motion state and the ways to change it from outside the solver. Forces and
 * accelerations gather in _pendingAcceleration, while impulses and velocity changes act on the
 * velocity at once. Setting a velocity, switching kinematic or adding a force to a non-kinematic
 * body also wakes it.
 */
#include "engine/physics/rigidbody.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"

namespace engine {

void Rigidbody::Reflect(Fields<Rigidbody>& fields) {
    fields.Add("_isKinematic", &Rigidbody::_isKinematic);
    fields.Add("_mass", &Rigidbody::_mass);
    fields.Add("_useGravity", &Rigidbody::_useGravity);
    fields.Add("_drag", &Rigidbody::_drag);
    fields.Add("_angularDrag", &Rigidbody::_angularDrag);
    fields.Add("_freezeRotation", &Rigidbody::_freezeRotation);
}

void Rigidbody::IsKinematic(bool value) {
    _isKinematic = value;
    WakeUp();
}

void Rigidbody::Mass(float value) {
    // Negated so that NaN is replaced as well as masses below the minimum.
    if (!(value >= kMinMass)) {
        LogWarning("Rigidbody on " + GetGameObject().Path() + ": mass " + std::to_string(value) +
                   " is too small; using the smallest mass");
        value = kMinMass;
    }
    _mass = value;
}

void Rigidbody::Velocity(Vector3 value) {
    _velocity = value;
    WakeUp();
}

void Rigidbody::AngularVelocity(Vector3 value) {
    _angularVelocity = value;
    WakeUp();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (_isKinematic) return;
    switch (mode) {
        // With an inverse mass of 0.5, a force of 10 queues an acceleration of 5, and an impulse
        // of 10 adds 5 to the velocity immediately.
        case ForceMode::Force: _pendingAcceleration += force * InverseMass(); break;
        case ForceMode::Acceleration: _pendingAcceleration += force; break;
        case ForceMode::Impulse: _velocity += force * InverseMass(); break;
        case ForceMode::VelocityChange: _velocity += force; break;
    }
    WakeUp();
}

void Rigidbody::Sleep() {
    _sleeping = true;
    _restingTime = 0;
    _velocity = Vector3::Zero();
    _angularVelocity = Vector3::Zero();
    // Forces queued before the call are dropped too, or they would set the sleeping body's motion
    // going later.
    _pendingAcceleration = Vector3::Zero();
    _sleepPosition = GetTransform().Position();
}

void Rigidbody::WakeUp() {
    _sleeping = false;
    _restingTime = 0;
}

void Rigidbody::Awake() {
    // Reflect exposes _mass directly, so a value set that way has not been through the check in
    // Mass().
    if (!(_mass >= kMinMass)) {
        LogWarning("Rigidbody on " + GetGameObject().Path() + ": mass " + std::to_string(_mass) +
                   " is too small; using the smallest mass");
        _mass = kMinMass;
    }
}

void Rigidbody::OnEnable() { PhysicsSystem::Of(GetWorld()).Add(*this); }

void Rigidbody::OnDisable() {
    if (_registered) PhysicsSystem::Of(GetWorld()).Remove(*this);
    // Motion and queued forces are cleared, so a body enabled again starts awake and at rest.
    _velocity = Vector3::Zero();
    _angularVelocity = Vector3::Zero();
    _pendingAcceleration = Vector3::Zero();
    WakeUp();
}

}  // namespace engine
