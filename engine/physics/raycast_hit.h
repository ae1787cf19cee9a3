#pragma once

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// What a ray cast hit; all zero (no collider) on a miss.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;   // the collider's rigid body, if it has one
    Transform* transform = nullptr;   // the rigid body's object when there is one, else the collider's
};

}  // namespace engine
