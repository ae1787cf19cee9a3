// The physics world of one World, run inside each fixed step after FixedUpdate:
//   1. every collider's shape and box are read from its transform, and dynamic bodies take this
//      step's forces and gravity;
//   2. the broad phase pairs the boxes that overlap;
//   3. dynamic bodies move and collide with solid colliders;
//   4. trigger pairs are tested on the final shapes and their enter and stay messages delivered.
// A proxy whose shape, box and flags are as in the last step is steady. The broad phase leaves out pairs
// of two steady proxies, and the trigger pairs carry theirs over from the last step, so a crowd lying
// still costs nothing per pair but the carrying.
// Colliders, rigid bodies and cameras register themselves here while they are enabled on active
// objects. Nothing here allocates once the containers have grown to the scene's size.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/body_solver.h"
#include "engine/physics/broad_phase.h"
#include "engine/physics/proxy.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/trigger_pairs.h"

namespace engine {

class Camera;
class Collider;
class Rigidbody;

using detail::BroadPhaseKind;

namespace detail {
void FillRaycastHit(Collider& collider, Rigidbody* body, const Ray& ray, float distance, Vector3 normal, RaycastHit& hit);
}

class PhysicsSystem final : public WorldSystem {
public:
    static constexpr Vector3 kDefaultGravity{0, -9.81f, 0};

    // The world's physics, installed on first use.
    static PhysicsSystem& Of(World& world);

    void Step(World& world, float deltaTime) override;
    // A proxy for every collider of the scene and a place for every rigid body, active or not.
    void SceneBuilt(World& world) override;

    // The nearest hit along the ray within maxDistance on a layer in layerMask, against the colliders as
    // their transforms place them now. Every collider is tested: casts are few per frame.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const;

    Vector3 Gravity() const { return _gravity; }
    void Gravity(Vector3 value) { _gravity = value; }
    // Whether ray casts hit triggers (they do unless turned off).
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void QueriesHitTriggers(bool value) { _queriesHitTriggers = value; }
    BroadPhaseKind BroadPhase() const { return _broadPhaseKind; }
    void BroadPhase(BroadPhaseKind kind) { _broadPhaseKind = kind; }

    std::size_t ColliderCount() const { return _colliderCount; }
    // Pairs whose boxes overlapped in the last step, but for those of two steady proxies.
    std::size_t CandidatePairCount() const { return _pairs.size(); }
    // Trigger pairs overlapping after the last step, and how many of them entered in it.
    std::size_t TriggerPairCount() const { return _triggers.Count(); }
    std::size_t RestingPairCount() const { return _triggers.RestingCount(); }
    std::size_t EnteredPairCount() const { return _triggers.EnteringCount(); }
    int LastSubsteps() const { return _solver.LastSubsteps(); }
    // Enabled cameras in enable order.
    const std::vector<Camera*>& Cameras() const { return _cameras; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Camera;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Camera& camera) { _cameras.push_back(&camera); }
    void Remove(Camera& camera);

    void RefreshProxy(detail::Proxy& proxy) const;
    void LinkBody(GameObject& object, Rigidbody* body);
    void SplitPairs();

    std::vector<detail::Proxy> _proxies;
    std::vector<std::uint32_t> _freeProxies;
    std::size_t _colliderCount = 0;
    std::uint32_t _nextSerial = 1;
    std::vector<Rigidbody*> _bodies;  // enable order
    std::vector<Camera*> _cameras;    // enable order

    detail::BroadPhase _broadPhase;
    detail::BodySolver _solver;
    detail::TriggerPairs _triggers;
    std::vector<detail::ProxyPair> _pairs;
    std::vector<detail::ProxyPair> _contactPairs;
    std::vector<detail::ProxyPair> _triggerCandidates;
    std::vector<detail::ProxyPair> _sortScratch;

    Vector3 _gravity = kDefaultGravity;
    bool _queriesHitTriggers = true;
    BroadPhaseKind _broadPhaseKind = BroadPhaseKind::SortAndSweep;
};

}  // namespace engine
