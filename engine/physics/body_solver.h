// Rigid body motion for one physics step.
//
// Velocities take the pending forces, gravity and drag; positions follow in sub-steps short enough that
// no body moves more than a fraction of its own thickness at a time, so a fast ball cannot pass through
// a thin ring. After each sub-step every contact between a dynamic body and a solid collider (or another
// dynamic body) is resolved once, in pair-key order: an impulse along the normal stops the approach and
// bounces when the approach is faster than the bounce threshold, a friction impulse up to friction times
// that impulse slows the sliding (and spins a sphere, which makes it roll), and the overlap is pushed
// apart. The transforms are written once, at the end of the step.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/proxy.h"

namespace engine {
class Rigidbody;
}

namespace engine::detail {

class BodySolver {
public:
    static constexpr float kBounceThreshold = 1.0f;  // approach speed below which nothing bounces
    static constexpr float kSlop = 0.001f;           // overlap left in place, so resting contacts persist
    static constexpr float kSleepSpeed = 0.05f;
    static constexpr float kSleepAngularSpeed = 0.1f;
    static constexpr float kTimeToSleep = 0.5f;
    static constexpr int kMaxSubsteps = 16;

    // Takes the step's dynamic bodies, applies forces to their velocities and grows their proxies'
    // boxes by the distance they may travel, so that the broad phase finds every contact of the step.
    void Begin(const std::vector<Rigidbody*>& bodies, std::vector<Proxy>& proxies, Vector3 gravity, float dt);
    // Moves the bodies, resolving the given contact pairs (sorted by key), and writes their transforms.
    // The moved proxies' shapes are updated for the trigger tests that follow.
    void Solve(std::vector<Proxy>& proxies, const std::vector<ProxyPair>& pairs, Vector3 gravity, float dt);

    int LastSubsteps() const { return _substeps; }
    void Reserve(std::size_t bodies, std::size_t proxies) {
        _bodies.reserve(bodies);
        _attached.reserve(proxies);
        _bodyOfProxy.reserve(proxies);
    }

private:
    struct Body {
        Rigidbody* rb = nullptr;
        Vector3 position;
        Quaternion rotation;
        Vector3 velocity;
        Vector3 angularVelocity;
        float inverseMass = 0;
        float inverseInertia = 0;  // 0: does not turn
        float thickness = 0;       // the thinnest solid collider's centre-to-surface distance
        bool awake = false;
        bool touching = false;
        bool turned = false;
        std::uint32_t firstAttached = 0;
        std::uint32_t attachedCount = 0;
    };
    struct Attached {  // a solid or trigger collider carried by a body, in the body's frame
        std::uint32_t proxy = 0;
        Vector3 center;
        Vector3 axes[3];
    };

    void Place(const Body& body, std::vector<Proxy>& proxies) const;
    void Resolve(std::vector<Proxy>& proxies, const ProxyPair& pair);
    void Finish(Body& body, float dt);

    std::vector<Body> _bodies;
    std::vector<Attached> _attached;
    std::vector<std::int32_t> _bodyOfProxy;  // index into _bodies, or -1
    int _substeps = 1;
};

}  // namespace engine::detail
