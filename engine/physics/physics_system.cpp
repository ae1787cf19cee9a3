/*
 * Runs the physics step over a table of proxies, one slot per registered collider, and answers ray
 * casts from the same table. Step refreshes the proxies from their transforms, lets the solver
 * widen boxes, finds pairs, splits them into contacts and trigger candidates, moves the bodies,
 * then tests the triggers and delivers their messages. Slots are reused through a free list and
 * never shifted, so the broad phase, the pairs and the colliders can refer to a proxy by index.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <memory>

#include "engine/physics/camera.h"
#include "engine/physics/colliders.h"
#include "engine/physics/radix_sort.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace detail {

void FillRaycastHit(Collider& collider, Rigidbody* body, const Ray& ray, float distance, Vector3 normal, RaycastHit& hit) {
    hit.point = ray.GetPoint(distance);
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = &collider;
    hit.rigidbody = body;
    hit.transform = body ? &body->GetTransform() : &collider.GetTransform();
}

}  // namespace detail

PhysicsSystem& PhysicsSystem::Of(World& world) { return world.SystemOf<PhysicsSystem>(SystemPhase::Physics); }

// ---------------------------------------------------------------- registration

void PhysicsSystem::Add(Collider& collider) {
    std::uint32_t index;
    if (!_freeProxies.empty()) {
        index = _freeProxies.back();
        _freeProxies.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_proxies.size());
        _proxies.emplace_back();
    }
    detail::Proxy& proxy = _proxies[index];
    proxy.collider = &collider;
    proxy.object = &collider.GetGameObject();
    Rigidbody* body = collider.GetComponent<Rigidbody>();
    // A body that is not registered yet is left out here; LinkBody fills it in when the body
    // joins, so either may be enabled first.
    proxy.body = body && body->_registered ? body : nullptr;
    proxy.serial = _nextSerial++;
    if (_nextSerial == 0) _nextSerial = 1;  // 0 means "not registered"
    collider._serial = proxy.serial;
    collider._proxy = index;
    collider.GetTransform().Watch();
    RefreshProxy(proxy);
    _broadPhase.Add(index);
    ++_colliderCount;
}

void PhysicsSystem::Remove(Collider& collider) {
    std::uint32_t index = collider._proxy;
    collider.GetTransform().Unwatch();
    // The slot is emptied, not erased, since erasing would shift the indices held elsewhere. Step
    // and Raycast skip a slot whose collider is null.
    _proxies[index] = detail::Proxy{};
    _triggers.Wake(index);
    _freeProxies.push_back(index);
    _broadPhase.Remove(index);
    collider._serial = 0;
    --_colliderCount;
}

void PhysicsSystem::Add(Rigidbody& body) {
    _bodies.push_back(&body);
    body._registered = true;
    LinkBody(body.GetGameObject(), &body);
}

void PhysicsSystem::Remove(Rigidbody& body) {
    std::erase(_bodies, &body);
    body._registered = false;
    LinkBody(body.GetGameObject(), nullptr);
}

void PhysicsSystem::Remove(Camera& camera) { std::erase(_cameras, &camera); }

void PhysicsSystem::LinkBody(GameObject& object, Rigidbody* body) {
    for (const auto& component : object.Components()) {
        auto* collider = dynamic_cast<Collider*>(component.get());
        // A collider that left physics still holds its old _proxy, which may now be another
        // collider's slot, so the serial is checked first.
        if (collider && collider->_serial != 0) _proxies[collider->_proxy].body = body;
    }
}

// Places the collider again only if it moved or its shape changed, then decides whether the proxy
// is steady, so that last step's shape and box still hold. `placed` and `placedBox` cache the
// transform's placement; `shape` and `box` are the working copies the solver may change.
void PhysicsSystem::RefreshProxy(detail::Proxy& proxy) const {
    Collider& collider = *proxy.collider;
    bool placedNow = false;
    if (!proxy.placedValid || collider._shapeChanged || collider.GetTransform().MovedSince(proxy.placedAt)) {
        proxy.placedValid = true;
        proxy.placedAt = Transform::ChangeCount();
        Transform::NotePlaced(proxy.placedAt);
        collider._shapeChanged = false;
        proxy.placed = collider.Placed();
        proxy.placedBox = proxy.placed.Aabb();
        placedNow = true;
    }
    const std::uint8_t lastFlags = proxy.flags;
    proxy.flags = 0;
    if (proxy.collider->IsTrigger()) proxy.flags |= detail::kProxyTrigger;
    if (proxy.body && !proxy.body->IsKinematic()) proxy.flags |= detail::kProxyDynamic;
    const bool dynamic = (proxy.flags & detail::kProxyDynamic) != 0;
    // Only the solver changes a shape or box after this, and only a dynamic body's: the others still
    // hold what they were given unless it was placed again.
    proxy.steady = proxy.stepped && !placedNow && !dynamic && !proxy.wasDynamic && proxy.flags == lastFlags;
    // Set after the test above, so a body turned kinematic stays unsteady for one more step. Its
    // box may still be the one the solver widened, and that step restores it from placedBox.
    proxy.wasDynamic = dynamic;
    if (proxy.steady) return;
    proxy.shape = proxy.placed;
    proxy.box = proxy.placedBox;
}

void PhysicsSystem::SceneBuilt(World& world) {
    std::size_t colliders = 0, bodies = 0;
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed()) continue;
        for (const auto& component : object->Components()) {
            if (dynamic_cast<const Collider*>(component.get())) ++colliders;
            else if (dynamic_cast<const Rigidbody*>(component.get())) ++bodies;
        }
    }
    // The table keeps the slots of earlier scenes; every list indexed by proxy follows it.
    const std::size_t proxies = std::max(colliders, _proxies.size());
    _proxies.reserve(proxies);
    _freeProxies.reserve(proxies);
    _broadPhase.Reserve(colliders);
    _bodies.reserve(bodies);
    _solver.Reserve(bodies, proxies);
    _triggers.Reserve(proxies);
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::Step(World& world, float deltaTime) {
    for (std::size_t i = 0; i < _proxies.size(); ++i) {
        detail::Proxy& proxy = _proxies[i];
        if (!proxy.collider) continue;
        const bool wasSteady = proxy.steady;
        RefreshProxy(proxy);
        // Set after the refresh, so a new proxy cannot be steady in its first step, when the broad
        // phase has not yet taken its box. Left unmoved, it can be steady from the second.
        proxy.stepped = true;
        if (wasSteady && !proxy.steady) _triggers.Wake(static_cast<std::uint32_t>(i));
    }
    // Before anything moves or leaves: pairs of two proxies still steady rest, the others are found.
    _triggers.Settle(_proxies);
    // Begin has to run before FindPairs because it widens the dynamic boxes by this step's travel;
    // pairs searched earlier would miss what a fast body reaches.
    _solver.Begin(_bodies, _proxies, _gravity, deltaTime);
    _broadPhase.FindPairs(_proxies, _broadPhaseKind, _pairs);
    SplitPairs();
    _solver.Solve(_proxies, _contactPairs, _gravity, deltaTime);

    auto& overlapping = _triggers.Current();
    overlapping.clear();
    // Pairs of two steady proxies are not among the candidates: those that overlap were carried over.
    for (const detail::ProxyPair& pair : _triggerCandidates) {
        const detail::Proxy& a = _proxies[pair.a];
        const detail::Proxy& b = _proxies[pair.b];
        // Tested on the shapes after Solve, so a trigger sees where bodies ended the step, not the
        // widened boxes that made the pair a candidate.
        if (detail::Overlap(a.shape, b.shape)) overlapping.push_back({pair.key, pair.a, pair.b, a.serial, b.serial});
    }
    _triggers.Update();
    _triggers.Deliver(_proxies, world);
}

void PhysicsSystem::SplitPairs() {
    _contactPairs.clear();
    _triggerCandidates.clear();
    for (const detail::ProxyPair& pair : _pairs) {
        const detail::Proxy& a = _proxies[pair.a];
        const detail::Proxy& b = _proxies[pair.b];
        if (a.object == b.object) continue;  // an object never meets itself
        // Triggers are sorted out before the parent test, so a trigger on a child can still
        // overlap its parent's collider, while two solids related that way are dropped below.
        if ((a.flags | b.flags) & detail::kProxyTrigger) {
            _triggerCandidates.push_back(pair);
            continue;
        }
        // A body carries the colliders of its children along; it must not push itself away from them.
        const Transform& ta = a.object->GetTransform();
        const Transform& tb = b.object->GetTransform();
        if (ta.IsChildOf(tb) || tb.IsChildOf(ta)) continue;
        _contactPairs.push_back(pair);
    }
    // Contacts resolve in registration order, whichever broad phase found them.
    detail::RadixSortByKey(_contactPairs, _sortScratch);
}

// ---------------------------------------------------------------- queries

bool PhysicsSystem::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const {
    hit = RaycastHit{};
    // The negated comparison also turns away a NaN distance; infinity passes.
    if (ray.direction == Vector3::Zero() || !(maxDistance >= 0)) return false;
    const detail::Proxy* best = nullptr;
    float bestDistance = maxDistance;
    Vector3 bestNormal;
    const auto mask = static_cast<std::uint32_t>(layerMask);
    for (const detail::Proxy& proxy : _proxies) {
        if (!proxy.collider) continue;
        int layer = proxy.object->Layer();
        // The range is checked first because shifting by a negative count or by 32 is undefined.
        // With the default mask ~(1 << 2), layer 2 yields bit 0 and is skipped.
        if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) continue;
        if (!_queriesHitTriggers && proxy.collider->IsTrigger()) continue;
        float distance = 0;
        Vector3 normal;
        // Places the collider afresh instead of using the proxy's cached shape, so a ray sees
        // transforms changed since the last step. bestDistance is passed as the limit, which
        // shrinks with each nearer hit.
        if (!detail::RaycastShape(proxy.collider->Placed(), ray, bestDistance, distance, normal)) continue;
        // Equal distances go to the collider registered first, so the answer never depends on slots.
        if (best && (distance > bestDistance || (distance == bestDistance && proxy.serial > best->serial))) continue;
        best = &proxy;
        bestDistance = distance;
        bestNormal = normal;
    }
    if (!best) return false;
    detail::FillRaycastHit(*best->collider, best->body, ray, bestDistance, bestNormal, hit);
    return true;
}

}  // namespace engine
