// A rigid body moves its scene object under gravity, impulses and contacts with solid colliders.
// A kinematic body is moved only by code (its transform) and acts like a static collider for others.
// The body's shape is the solid colliders on its own object; a body whose solid colliders are all
// spheres also spins (rolls), one with a box slides without turning. Colliders on the body's children
// move with its transform but do not stop it, and it never collides with them.
//
// A body that has rested on something for half a second falls asleep: it stops moving until it is
// pushed, hit, moved by code or loses what it rests on. Deactivating the object clears its velocities.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsSystem;
namespace detail {
class BodySolver;
}

enum class ForceMode {
    Force,           // mass times acceleration, spread over the next step
    Acceleration,    // spread over the next step, mass ignored
    Impulse,         // Δv = J / m at once
    VelocityChange,  // Δv at once, mass ignored
};

class Rigidbody final : public Component {
public:
    static constexpr float kMinMass = 1e-7f;

    bool IsKinematic() const { return _isKinematic; }
    void IsKinematic(bool value);
    float Mass() const { return _mass; }
    void Mass(float value);  // kept at kMinMass or more
    bool UseGravity() const { return _useGravity; }
    void UseGravity(bool value) { _useGravity = value; }
    // Velocity lost per second, as a fraction: v ← v / (1 + drag · Δt).
    float Drag() const { return _drag; }
    void Drag(float value) { _drag = value; }
    float AngularDrag() const { return _angularDrag; }
    void AngularDrag(float value) { _angularDrag = value; }
    bool FreezeRotation() const { return _freezeRotation; }
    void FreezeRotation(bool value) { _freezeRotation = value; }

    Vector3 Velocity() const { return _velocity; }
    void Velocity(Vector3 value);
    // Radians per second about each world axis.
    Vector3 AngularVelocity() const { return _angularVelocity; }
    void AngularVelocity(Vector3 value);

    // Ignored by a kinematic body. Impulse and VelocityChange act at once (Velocity() shows them).
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Impulse);

    bool IsSleeping() const { return _sleeping; }
    void Sleep();
    void WakeUp();

    static void Reflect(Fields<Rigidbody>& fields);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    friend class detail::BodySolver;

    float InverseMass() const { return 1.0f / (_mass > kMinMass ? _mass : kMinMass); }

    bool _isKinematic = false;
    float _mass = 1;
    bool _useGravity = true;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _freezeRotation = false;

    Vector3 _velocity;
    Vector3 _angularVelocity;
    Vector3 _pendingAcceleration;  // Force and Acceleration, applied over the next step
    bool _sleeping = false;
    float _restingTime = 0;
    Vector3 _sleepPosition;  // where it fell asleep; a body moved by code wakes
    bool _registered = false;
    std::int32_t _solverIndex = -1;  // this step's entry in the solver
};

}  // namespace engine
