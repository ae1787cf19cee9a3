#include "engine/physics/trigger_pairs.h"

#include "engine/core/game_object.h"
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
    _previous.clear();
    for (const TriggerPair& pair : _current) _previous.push_back(pair.key);
}

void TriggerPairs::Deliver(const std::vector<Proxy>& proxies) const {
    for (std::uint32_t i : _entering) DeliverPair(proxies, _current[i], Message::Enter);
    for (std::uint32_t i : _staying) DeliverPair(proxies, _current[i], Message::Stay);
}

}  // namespace engine::detail
