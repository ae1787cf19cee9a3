#include "engine/physics/broad_phase.h"

#include <algorithm>

namespace engine::detail {
namespace {

template <typename Entry>
bool Before(const Entry& x, const Entry& y) {
    // The serial breaks ties, so boxes with equal lower bounds still have a fixed order.
    return x.minZ < y.minZ || (x.minZ == y.minZ && x.serial < y.serial);
}

template <typename Entry>
bool OverlapXY(const Entry& e, const Entry& f) {
    return f.minX <= e.maxX && e.minX <= f.maxX && f.minY <= e.maxY && e.minY <= f.maxY;
}

template <typename Entry>
ProxyPair MakePair(const Entry& e, const Entry& f) {
    // The lower serial comes first, so the side a proxy takes in a pair does not depend on the
    // order in which the sweep met the two.
    if (e.serial < f.serial) return {PairKey(e.serial, f.serial), e.proxy, f.proxy};
    return {PairKey(e.serial, f.serial), f.proxy, e.proxy};
}

}  // namespace

void BroadPhase::Add(std::uint32_t proxy) {
    Entry e{};
    e.proxy = proxy;
    _entries.push_back(e);
    ++_addedSinceSort;
    // The sweep's lists grow with the entries, never during a step.
    if (_openSteady.capacity() < _entries.capacity()) {
        _openSteady.reserve(_entries.capacity());
        _openMoving.reserve(_entries.capacity());
    }
}

void BroadPhase::Remove(std::uint32_t proxy) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [proxy](const Entry& e) { return e.proxy == proxy; });
    // Erasing keeps the remaining entries in order, so removal adds no sorting work.
    if (it != _entries.end()) _entries.erase(it);
}

void BroadPhase::Refresh(const std::vector<Proxy>& proxies) {
    for (Entry& e : _entries) {
        const Proxy& p = proxies[e.proxy];
        e.flags = p.flags;
        // A steady proxy's box is the one this entry took from it in the last step.
        e.steady = p.steady && e.serial == p.serial;
        if (e.steady) continue;
        Vector3 lo = p.box.Min(), hi = p.box.Max();
        e.minX = lo.x, e.maxX = hi.x;
        e.minY = lo.y, e.maxY = hi.y;
        e.minZ = lo.z, e.maxZ = hi.z;
        e.serial = p.serial;
    }
}

void BroadPhase::SortAlongZ() {
    // Between steps the order barely changes and insertion sort is one pass; a burst of new entries
    // (a scene load) is cheaper to sort outright.
    if (_addedSinceSort > 64) {
        std::sort(_entries.begin(), _entries.end(), Before<Entry>);
    } else {
        for (std::size_t i = 1; i < _entries.size(); ++i) {
            // An entry already in place costs this one comparison; otherwise the loop below shifts
            // larger entries up to make room.
            if (!Before(_entries[i], _entries[i - 1])) continue;
            Entry moving = _entries[i];
            std::size_t j = i;
            for (; j > 0 && Before(moving, _entries[j - 1]); --j) _entries[j] = _entries[j - 1];
            _entries[j] = moving;
        }
    }
    _addedSinceSort = 0;
}

void BroadPhase::Sweep(std::vector<ProxyPair>& pairs) {
    // Entries come in by lower Z bound; one still open (its upper bound not yet passed) meets each later
    // one whose range starts inside it. The open steady entries are only looked through, and closed ones
    // dropped, when one that is not steady comes in: two steady ones are never paired.
    _openSteady.clear();
    _openMoving.clear();
    auto meet = [&](std::vector<std::uint32_t>& open, const Entry& f) {
        std::size_t kept = 0;
        for (std::uint32_t index : open) {
            const Entry& e = _entries[index];
            if (e.maxZ < f.minZ) continue;  // closed for this and every later entry
            open[kept++] = index;
            // One branch for the whole test: which way it goes is hard to predict. Two static solids
            // never interact.
            bool interacts = ((e.flags | f.flags) != 0) & (f.minX <= e.maxX) & (e.minX <= f.maxX) &
                             (f.minY <= e.maxY) & (e.minY <= f.maxY);
            if (interacts) pairs.push_back(MakePair(e, f));
        }
        open.resize(kept);
    };
    const std::size_t n = _entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& f = _entries[i];
        if (!f.steady) meet(_openSteady, f);
        meet(_openMoving, f);
        (f.steady ? _openSteady : _openMoving).push_back(static_cast<std::uint32_t>(i));
    }
}

void BroadPhase::AllPairs(std::vector<ProxyPair>& pairs) const {
    const std::size_t n = _entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = _entries[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const Entry& f = _entries[j];
            if ((e.flags | f.flags) == 0 || (e.steady & f.steady) != 0) continue;
            if (f.minZ <= e.maxZ && e.minZ <= f.maxZ && OverlapXY(e, f)) pairs.push_back(MakePair(e, f));
        }
    }
}

void BroadPhase::FindPairs(const std::vector<Proxy>& proxies, BroadPhaseKind kind, std::vector<ProxyPair>& pairs) {
    pairs.clear();
    Refresh(proxies);
    if (kind == BroadPhaseKind::AllPairs) {
        // Leaves the entries unsorted and _addedSinceSort untouched, so a later sweep still knows
        // how many were added.
        AllPairs(pairs);
        return;
    }
    SortAlongZ();
    Sweep(pairs);
}

}  // namespace engine::detail
