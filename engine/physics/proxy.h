// The physics world's entry for one collider, refreshed from the scene at the start of each step.
#pragma once

#include <cstdint>

#include "engine/physics/shapes.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

namespace detail {

enum ProxyFlags : std::uint8_t {
    kProxyTrigger = 1,  // reports overlaps
    kProxyDynamic = 2,  // belongs to a non-kinematic rigid body
};

struct Proxy {
    // What every step reads of every proxy comes first, in one cache line.
    Collider* collider = nullptr;  // nullptr: a free slot
    GameObject* object = nullptr;
    Rigidbody* body = nullptr;     // the live rigid body on the collider's object
    std::uint32_t serial = 0;      // registration order; a re-enabled collider gets a new one
    std::uint8_t flags = 0;
    // `placed` and `placedBox` are the shape and its box as the transforms placed them at Transform
    // change count `placedAt`; placed again only when the collider's transform chain (told to it by
    // the watch the proxy holds on the transform) or its size has changed since.
    bool placedValid = false;
    // `shape`, `box` and `flags` are exactly as in the last step, which this proxy took part in: not
    // placed again and moved by the body solver in neither step. Its trigger overlaps with other steady
    // proxies are as they were, so they are carried over instead of found and tested again.
    bool steady = false;
    bool wasDynamic = false;  // kProxyDynamic in the last step
    bool stepped = false;     // took part in a step since it was registered
    std::uint64_t placedAt = 0;
    PlacedShape shape;
    Bounds box;  // around the shape, grown by this step's motion for dynamic bodies
    PlacedShape placed;
    Bounds placedBox;
};

// Two proxies whose boxes overlap. `a` is the one registered first; `key` orders pairs by registration.
struct ProxyPair {
    std::uint64_t key = 0;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
};

inline std::uint64_t PairKey(std::uint32_t serialA, std::uint32_t serialB) {
    return serialA < serialB ? (std::uint64_t{serialA} << 32) | serialB : (std::uint64_t{serialB} << 32) | serialA;
}

}  // namespace detail
}  // namespace engine
