// Trigger pairs, in the manner of a sensor: each step lists the pairs that overlap now, sorted by pair
// key (the two colliders' registration serials), and walks it beside the sorted list of the previous
// step. A pair found in both is staying; a new one is entering; one only in the previous list has ended
// and is simply forgotten. A collider that leaves the physics world and comes back has a new serial, so
// its pairs enter again.
//
// Messages: every entering pair, in key order, then every staying pair, in key order. For a pair the
// collider registered first is told first: each component of its object, disabled ones too, in
// component order, gets the call with the other collider; then the other object the same way. Before
// each call both colliders must still be in the physics world with the serials the pair was found with
// (checked on the proxy table, so nothing gone is touched): a handler that disables a collider or
// deactivates an object stops that pair's remaining messages.
//
// Most colliders' objects have no component that hears a stay (such a component is known after its
// first call), and a crowd of them resting on one another would otherwise visit every component of
// both objects for every pair in every step. An object found silent is remembered with the world's
// hierarchy version (which every added component moves on), and a staying pair of two silent objects
// is passed over.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/proxy.h"

namespace engine {
class World;
}

namespace engine::detail {

struct TriggerPair {
    std::uint64_t key = 0;
    std::uint32_t first = 0;  // proxy of the collider registered first
    std::uint32_t second = 0;
    std::uint32_t firstSerial = 0;
    std::uint32_t secondSerial = 0;
};

class TriggerPairs {
public:
    // Keeps the last step's pairs whose two proxies are both still steady (call before Current).
    void CarrySteady(const std::vector<Proxy>& proxies);
    // The overlapping pairs this step found, filled by the caller (any order) before Update; after
    // it, all of this step's pairs.
    std::vector<TriggerPair>& Current() { return _current; }
    // Sorts the found pairs in among the carried ones, and all of them into entering and staying ones.
    void Update();
    // `proxies` is the live table: handlers may add and remove colliders while messages go out.
    void Deliver(const std::vector<Proxy>& proxies, const World& world);

    std::size_t Count() const { return _current.size(); }
    std::size_t EnteringCount() const { return _entering.size(); }

private:
    // For a proxy: the serial and the world's hierarchy version + 1 with which its object was found to
    // hear no stay; {0, 0} when not known.
    struct Silence {
        std::uint32_t serial = 0;
        std::uint64_t version = 0;
    };
    bool HearsNoStay(const std::vector<Proxy>& proxies, std::uint32_t proxy, std::uint64_t version);

    std::vector<Silence> _silence;  // by proxy
    std::vector<TriggerPair> _current;
    std::vector<TriggerPair> _carried;  // sorted
    std::vector<TriggerPair> _sortScratch;
    std::vector<std::uint64_t> _previous;  // the keys of the last step's pairs, sorted
    std::vector<std::uint32_t> _entering;  // indices into _current
    std::vector<std::uint32_t> _staying;
};

}  // namespace engine::detail
