// Physics for the engine: sphere and box colliders, rigid bodies, trigger messages, ray casts and the
// camera that turns screen points into rays.
//
//   engine::InstallPhysics(world);                 // once per world (InstallEngine does it)
//   auto& ball = world.CreateGameObject("Ball");
//   ball.AddComponent<engine::SphereCollider>().Radius(0.25f);
//   ball.AddComponent<engine::Rigidbody>().AddForce({0, -25, 20});
//
//   engine::RaycastHit hit;
//   if (engine::Physics::Raycast(engine::Camera::Main()->ScreenPointToRay(pointer), hit)) ...
//
// Trigger pairs: two enabled colliders on active objects that overlap, at least one of them a trigger,
// on different objects. The first step of an overlap sends OnTriggerEnter(other) to both objects, each
// later step OnTriggerStay(other); a pair that stops overlapping, or whose collider is disabled,
// deactivated or destroyed, is forgotten without a message, and re-enabling inside enters again. Order
// and the rules of delivery: trigger_pairs.h. The solver behind it (broad phase, contacts, pair tables)
// is physics_system.h, for the engine and for tests and benchmarks that look inside.
#pragma once

#include <limits>

#include "engine/physics/camera.h"
#include "engine/physics/colliders.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shapes.h"

namespace engine {

class World;

// Queries on the current world's physics.
class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = ~0;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    static Vector3 Gravity();
    static void Gravity(Vector3 value);
};

// SphereCollider, BoxCollider, Rigidbody and Camera in the component registry.
void RegisterPhysicsComponents();
// The physics system on `world` (once).
void InstallPhysics(World& world);

}  // namespace engine
