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
//
// A pair of two steady proxies (see proxy.h) overlaps as it did and is not found again: it rests in a
// list of its own that a step leaves alone until one of its proxies wakes (stops being steady, or
// leaves). So the pairs of a crowd lying still cost nothing per step; of the resting pairs only those
// with an object that hears a stay are walked, a list made again when the world's hierarchy changes.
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
    // A proxy that was steady and is not any more, or left the physics world (its slot may be taken
    // again): its resting pairs go back to being found. Before Settle.
    void Wake(std::uint32_t proxy) { _woken.push_back(proxy); }
    // Room for a step in which every proxy wakes and as many leave.
    void Reserve(std::size_t proxies) { _woken.reserve(2 * proxies); }
    // With this step's proxies refreshed and before Current is filled: the pairs of woken proxies stop
    // resting, and the last step's found pairs whose proxies are both steady now lie down to rest.
    void Settle(const std::vector<Proxy>& proxies);
    // The overlapping pairs this step found (at least one proxy not steady), filled by the caller in any
    // order before Update; sorted after it.
    std::vector<TriggerPair>& Current() { return _current; }
    // Sorts the found pairs and tells entering ones from staying ones.
    void Update();
    // `proxies` is the live table: handlers may add and remove colliders while messages go out.
    void Deliver(const std::vector<Proxy>& proxies, const World& world);

    std::size_t Count() const { return _current.size() + _resting.size(); }
    std::size_t RestingCount() const { return _resting.size(); }
    std::size_t EnteringCount() const { return _entering.size(); }

private:
    // For a proxy: the serial and the world's hierarchy version + 1 with which its object was found to
    // hear no stay; {0, 0} when not known.
    struct Silence {
        std::uint32_t serial = 0;
        std::uint64_t version = 0;
    };
    bool HearsNoStay(const std::vector<Proxy>& proxies, std::uint32_t proxy, std::uint64_t version);
    // The resting pairs after `afterKey` with an object that may hear a stay, as of `version`.
    void ListHeard(const std::vector<Proxy>& proxies, std::uint64_t version, std::uint64_t afterKey);

    std::vector<Silence> _silence;  // by proxy
    std::vector<TriggerPair> _current;
    std::vector<TriggerPair> _resting;  // sorted
    std::vector<TriggerPair> _laid;     // found last step, resting from this one; sorted
    std::vector<TriggerPair> _sortScratch;
    std::vector<std::uint32_t> _woken;
    std::vector<std::uint64_t> _wokenKeys;  // of the pairs that stopped resting this step, sorted
    std::vector<std::uint64_t> _lastKeys;   // of the last step's found pairs, sorted
    std::vector<std::uint64_t> _previous;   // every pair of the last step that is not resting now, sorted
    std::vector<std::uint32_t> _entering;   // indices into _current
    std::vector<std::uint32_t> _staying;
    std::vector<TriggerPair> _heard;        // resting pairs that may hear a stay
    std::uint64_t _heardVersion = 0;        // 0: to be listed again
};

}  // namespace engine::detail
