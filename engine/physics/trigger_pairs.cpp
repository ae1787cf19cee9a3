#include "engine/physics/trigger_pairs.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/radix_sort.h"

namespace engine::detail {
namespace {

enum class Message { Enter, Stay };

bool StillThere(const std::vector<Proxy>& proxies, std::uint32_t proxy, std::uint32_t serial) {
    return proxy < proxies.size() && proxies[proxy].serial == serial && proxies[proxy].collider;
}

void DeliverPair(const std::vector<Proxy>& proxies, const TriggerPair& pair, Message message) {
    auto live = [&] {
        return StillThere(proxies, pair.first, pair.firstSerial) && StillThere(proxies, pair.second, pair.secondSerial);
    };
    auto tell = [&](std::uint32_t receiver, std::uint32_t other) {
        if (!live()) return;
        // Only a handler can change what is live, so it is checked again after each call. While the
        // pair is live its objects stay; a handler may grow the proxy table or the object's component
        // list, so both are read through again. Components added by a handler wait for the next message.
        const auto& components = proxies[receiver].object->Components();
        const std::size_t count = components.size();
        for (std::size_t i = 0; i < count && i < components.size(); ++i) {
            Component& receiving = *components[i];
            if (message == Message::Enter) {
                if (!receiving.MayHearTriggerEnter()) continue;
                receiving.OnTriggerEnter(*proxies[other].collider);
            } else {
                if (!receiving.MayHearTriggerStay()) continue;
                receiving.OnTriggerStay(*proxies[other].collider);
            }
            if (!live()) return;
        }
    };
    tell(pair.first, pair.second);
    tell(pair.second, pair.first);
}

}  // namespace

void TriggerPairs::Settle(const std::vector<Proxy>& proxies) {
    auto steady = [&](const TriggerPair& pair) {
        return StillThere(proxies, pair.first, pair.firstSerial) && proxies[pair.first].steady &&
               StillThere(proxies, pair.second, pair.secondSerial) && proxies[pair.second].steady;
    };
    _wokenKeys.clear();
    if (!_woken.empty()) {
        _woken.clear();
        std::size_t kept = 0;
        for (const TriggerPair& pair : _resting) {
            if (steady(pair)) _resting[kept++] = pair;
            else _wokenKeys.push_back(pair.key);
        }
        if (kept != _resting.size()) {
            _resting.resize(kept);
            _heardVersion = 0;
        }
    }
    // The last step's found pairs: those of two proxies steady now lie down; the others may be found again.
    _laid.clear();
    _lastKeys.clear();
    for (const TriggerPair& pair : _current) {
        if (steady(pair)) _laid.push_back(pair);
        else _lastKeys.push_back(pair.key);
    }
    _previous.resize(_lastKeys.size() + _wokenKeys.size());
    std::merge(_lastKeys.begin(), _lastKeys.end(), _wokenKeys.begin(), _wokenKeys.end(), _previous.begin());
    if (!_laid.empty()) {
        _sortScratch.resize(_resting.size() + _laid.size());
        std::merge(_resting.begin(), _resting.end(), _laid.begin(), _laid.end(), _sortScratch.begin(),
                   [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
        _resting.swap(_sortScratch);
        _heardVersion = 0;
    }
}

void TriggerPairs::Update() {
    RadixSortByKey(_current, _sortScratch);
    _entering.clear();
    _staying.clear();
    std::size_t p = 0;
    for (std::size_t i = 0; i < _current.size(); ++i) {
        std::uint64_t key = _current[i].key;
        while (p < _previous.size() && _previous[p] < key) ++p;
        if (p < _previous.size() && _previous[p] == key) _staying.push_back(static_cast<std::uint32_t>(i));
        else _entering.push_back(static_cast<std::uint32_t>(i));
    }
}

bool TriggerPairs::HearsNoStay(const std::vector<Proxy>& proxies, std::uint32_t proxy, std::uint64_t version) {
    const Proxy& p = proxies[proxy];
    Silence* known = proxy < _silence.size() ? &_silence[proxy] : nullptr;
    if (known && known->serial == p.serial && known->version == version) return true;
    for (const auto& component : p.object->Components())
        if (component->MayHearTriggerStay()) return false;
    if (known) *known = {p.serial, version};
    return true;
}

void TriggerPairs::ListHeard(const std::vector<Proxy>& proxies, std::uint64_t version, std::uint64_t afterKey) {
    _heard.clear();
    auto from = std::upper_bound(_resting.begin(), _resting.end(), afterKey,
                                 [](std::uint64_t key, const TriggerPair& pair) { return key < pair.key; });
    for (auto it = from; it != _resting.end(); ++it) {
        const TriggerPair& pair = *it;
        if (!StillThere(proxies, pair.first, pair.firstSerial) || !StillThere(proxies, pair.second, pair.secondSerial))
            continue;
        if (HearsNoStay(proxies, pair.first, version) && HearsNoStay(proxies, pair.second, version)) continue;
        _heard.push_back(pair);
    }
    _heardVersion = version;
}

void TriggerPairs::Deliver(const std::vector<Proxy>& proxies, const World& world) {
    // Grows with the proxy table, which grows at scene loads, not in steady play.
    if (_silence.size() < proxies.size()) _silence.resize(proxies.size());
    for (std::uint32_t i : _entering) DeliverPair(proxies, _current[i], Message::Enter);
    // Stays in key order: the found staying pairs beside the resting ones that may hear one. Pair keys
    // are never 0 (a serial is at least 1), so 0 stands for "from the first".
    std::uint64_t version = world.HierarchyVersion() + 1;
    if (_heardVersion != version) ListHeard(proxies, version, 0);
    bool listedInPart = false;
    std::uint64_t lastKey = 0;
    // The heard list is kept in place as it is walked: a pair whose objects turn out silent at their
    // first stay (a component is known to lack the hook once called) is dropped from it.
    std::size_t s = 0, r = 0, kept = 0;
    while (s < _staying.size() || r < _heard.size()) {
        version = world.HierarchyVersion() + 1;  // read again: a handler may add components
        if (version != _heardVersion) {
            // Silent objects may hear now: the resting pairs still to come are looked at again.
            ListHeard(proxies, version, lastKey);
            listedInPart = true;
            r = kept = 0;
            continue;
        }
        const bool found = r >= _heard.size() || (s < _staying.size() && _current[_staying[s]].key < _heard[r].key);
        const TriggerPair pair = found ? _current[_staying[s++]] : _heard[r++];
        lastKey = pair.key;
        // A pair already gone gets nothing either way; a silent one would only be walked through.
        if (!StillThere(proxies, pair.first, pair.firstSerial) || !StillThere(proxies, pair.second, pair.secondSerial))
            continue;
        if (found && HearsNoStay(proxies, pair.first, version) && HearsNoStay(proxies, pair.second, version)) continue;
        DeliverPair(proxies, pair, Message::Stay);
        if (found) continue;
        const std::uint64_t after = world.HierarchyVersion() + 1;
        if (after != _heardVersion || !HearsNoStay(proxies, pair.first, after) || !HearsNoStay(proxies, pair.second, after))
            _heard[kept++] = pair;
    }
    if (listedInPart) _heardVersion = 0;
    else _heard.resize(kept);
}

}  // namespace engine::detail
