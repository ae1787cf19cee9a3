// Colliders: a sphere or a box on a scene object, placed by the object's transform (position, rotation
// and lossy scale). A collider takes part in physics while it is enabled on an active object: it joins
// the world's physics on OnEnable and leaves it on OnDisable, so a collider that is disabled,
// deactivated or destroyed drops every overlap it had without an exit message.
//
// A trigger only reports overlaps; a solid collider also stops dynamic rigid bodies. Bounciness and
// friction of two touching colliders combine as the larger bounciness and the geometric mean of the
// frictions.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/physics/shapes.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;
struct RaycastHit;

class Collider : public Component {
public:
    bool IsTrigger() const { return _isTrigger; }
    void IsTrigger(bool value) { _isTrigger = value; }
    // 0: no bounce, 1: keeps all its speed.
    float Bounciness() const { return _bounciness; }
    void Bounciness(float value) { _bounciness = value; }
    float Friction() const { return _friction; }
    void Friction(float value) { _friction = value; }

    // The world box around the collider as its transform places it now.
    engine::Bounds Bounds() const { return Placed().Aabb(); }
    // The live rigid body on this collider's object, or nullptr.
    Rigidbody* AttachedRigidbody() const;
    // A ray cast against this collider alone (layers and the trigger flag do not matter).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // The shape as the transform places it now.
    virtual detail::PlacedShape Placed() const = 0;

    static void Reflect(Fields<Collider>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // A size or centre was set: the physics world places the shape again.
    void ShapeChanged() { _shapeChanged = true; }

private:
    friend class PhysicsSystem;

    bool _isTrigger = false;
    float _bounciness = 0;
    float _friction = 0.6f;
    std::uint32_t _serial = 0;  // registration in the physics world; 0 while outside it
    std::uint32_t _proxy = 0;   // index of its entry there
    bool _shapeChanged = false;
};

class SphereCollider final : public Collider {
public:
    Vector3 Center() const { return _center; }
    void Center(Vector3 value) { _center = value; ShapeChanged(); }
    float Radius() const { return _radius; }
    void Radius(float value) { _radius = value; ShapeChanged(); }

    // The radius grows with the largest axis of the lossy scale.
    detail::PlacedShape Placed() const override;

    static void Reflect(Fields<SphereCollider>& fields);

protected:
    void Awake() override;

private:
    Vector3 _center;  // in the object's local space
    float _radius = 0.5f;
};

class BoxCollider final : public Collider {
public:
    Vector3 Center() const { return _center; }
    void Center(Vector3 value) { _center = value; ShapeChanged(); }
    Vector3 Size() const { return _size; }
    void Size(Vector3 value) { _size = value; ShapeChanged(); }

    detail::PlacedShape Placed() const override;

    static void Reflect(Fields<BoxCollider>& fields);

protected:
    void Awake() override;

private:
    Vector3 _center;                    // in the object's local space
    Vector3 _size = Vector3::One();    // local size, before the lossy scale
};

}  // namespace engine
