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
        // The pointers are re-read after each call: a handler may grow the proxy table or the object's
        // component list. Components added by a handler wait for the next message.
        const std::size_t count = proxies[receiver].object->Components().size();
        for (std::size_t i = 0; i < count && live(); ++i) {
            const auto& components = proxies[receiver].object->Components();
            if (i >= components.size()) break;
            Component& receiving = *components[i];
            Collider& otherCollider = *proxies[other].collider;
            if (message == Message::Enter) {
                if (receiving.MayHearTriggerEnter()) receiving.OnTriggerEnter(otherCollider);
            } else if (receiving.MayHearTriggerStay()) {
                receiving.OnTriggerStay(otherCollider);
            }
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
