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
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/proxy.h"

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
    // The overlapping pairs of this step, filled by the caller (any order) before Update.
    std::vector<TriggerPair>& Current() { return _current; }
    // Sorts the current pairs and sorts them into entering and staying ones.
    void Update();
    // `proxies` is the live table: handlers may add and remove colliders while messages go out.
    void Deliver(const std::vector<Proxy>& proxies) const;

    // Whether the pair with this key overlapped in the last step (until Update moves on).
    bool WasOverlapping(std::uint64_t key) const { return std::binary_search(_previous.begin(), _previous.end(), key); }

    std::size_t Count() const { return _current.size(); }
    std::size_t EnteringCount() const { return _entering.size(); }

private:
    std::vector<TriggerPair> _current;
    std::vector<TriggerPair> _sortScratch;
    std::vector<std::uint64_t> _previous;  // the keys of the last step's pairs, sorted
    std::vector<std::uint32_t> _entering;  // indices into _current
    std::vector<std::uint32_t> _staying;
};

}  // namespace engine::detail
