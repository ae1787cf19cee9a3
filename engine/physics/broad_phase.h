// Broad phase: which proxies' world boxes overlap. Sort-and-sweep along Z, the long axis of a level:
// the boxes stay sorted by their lower Z bound between steps, so re-sorting a scene that barely moved
// costs one pass, and the sweep only compares boxes whose Z ranges overlap. The all-pairs variant gives
// the same pairs by brute force, for comparison.
//
// Only pairs that can matter and may have changed are reported: at least one of the two is a trigger or
// dynamic, and at least one is not steady (two steady proxies overlap as they did in the last step).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/proxy.h"

namespace engine::detail {

enum class BroadPhaseKind { SortAndSweep, AllPairs };

class BroadPhase {
public:
    void Add(std::uint32_t proxy);
    void Remove(std::uint32_t proxy);
    void Reserve(std::size_t proxies) {
        _entries.reserve(proxies);
        _openSteady.reserve(proxies);
        _openMoving.reserve(proxies);
    }

    // Fills `pairs` (cleared first) from the proxies' current boxes, in no particular order.
    void FindPairs(const std::vector<Proxy>& proxies, BroadPhaseKind kind, std::vector<ProxyPair>& pairs);

private:
    struct Entry {
        float minZ, maxZ, minX, maxX, minY, maxY;
        std::uint32_t proxy;
        std::uint32_t serial;
        std::uint8_t flags;
        std::uint8_t steady;  // 1 when the proxy is
    };

    void Refresh(const std::vector<Proxy>& proxies);
    void SortAlongZ();
    void Sweep(std::vector<ProxyPair>& pairs);
    void AllPairs(std::vector<ProxyPair>& pairs) const;

    std::vector<Entry> _entries;  // sorted by minZ (then serial) as of the last step
    std::size_t _addedSinceSort = 0;
    std::vector<std::uint32_t> _openSteady, _openMoving;  // the sweep's open entries, by index
};

}  // namespace engine::detail
