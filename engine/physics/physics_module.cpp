/*
 * Forwards the static physics calls to the physics system of whichever world is current at the
 * time of the call, and registers the physics components by name.
 */
#include "engine/core/component_registry.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"

namespace engine {

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return PhysicsSystem::Of(World::Current()).Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

Vector3 Physics::Gravity() { return PhysicsSystem::Of(World::Current()).Gravity(); }

void Physics::Gravity(Vector3 value) { PhysicsSystem::Of(World::Current()).Gravity(value); }

void RegisterPhysicsComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<Camera>("Camera");
}

// Of() installs the system on first use, so asking for it is enough and the returned reference can
// be dropped.
void InstallPhysics(World& world) { PhysicsSystem::Of(world); }

}  // namespace engine
