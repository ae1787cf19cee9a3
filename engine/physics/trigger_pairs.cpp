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

void TriggerPairs::CarrySteady(const std::vector<Proxy>& proxies) {
    auto steady = [&](std::uint32_t proxy, std::uint32_t serial) {
        return StillThere(proxies, proxy, serial) && proxies[proxy].steady;
    };
    _carried.clear();
    for (const TriggerPair& pair : _current)
        if (steady(pair.first, pair.firstSerial) && steady(pair.second, pair.secondSerial)) _carried.push_back(pair);
}

void TriggerPairs::Update() {
    RadixSortByKey(_current, _sortScratch);
    // Found and carried pairs never share a key: a found one has a proxy that is not steady.
    _sortScratch.resize(_current.size() + _carried.size());
    std::merge(_carried.begin(), _carried.end(), _current.begin(), _current.end(), _sortScratch.begin(),
               [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
    _current.swap(_sortScratch);
    _entering.clear();
    _staying.clear();
    std::size_t p = 0;
    for (std::size_t i = 0; i < _current.size(); ++i) {
        std::uint64_t key = _current[i].key;
        while (p < _previous.size() && _previous[p] < key) ++p;
        if (p < _previous.size() && _previous[p] == key) _staying.push_back(static_cast<std::uint32_t>(i));
        else _entering.push_back(static_cast<std::uint32_t>(i));
    }
    _previous.clear();
    for (const TriggerPair& pair : _current) _previous.push_back(pair.key);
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

void TriggerPairs::Deliver(const std::vector<Proxy>& proxies, const World& world) {
    // Grows with the proxy table, which grows at scene loads, not in steady play.
    if (_silence.size() < proxies.size()) _silence.resize(proxies.size());
    for (std::uint32_t i : _entering) DeliverPair(proxies, _current[i], Message::Enter);
    for (std::uint32_t i : _staying) {
        const TriggerPair& pair = _current[i];
        // A pair already gone gets nothing either way; a silent one would only be walked through.
        if (!StillThere(proxies, pair.first, pair.firstSerial) || !StillThere(proxies, pair.second, pair.secondSerial))
            continue;
        const std::uint64_t version = world.HierarchyVersion() + 1;  // read again: a handler may add components
        if (HearsNoStay(proxies, pair.first, version) && HearsNoStay(proxies, pair.second, version)) continue;
        DeliverPair(proxies, pair, Message::Stay);
    }
}

}  // namespace engine::detail
