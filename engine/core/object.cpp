/*
 * Owns the slot table behind every handle. Constructing an Object takes a released slot, or
 * appends one, and raises its generation; destroying it clears the slot and queues it for reuse.
 * Handles holding the old generation therefore stop resolving.
 */
#include "engine/core/object.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

struct HandleTable {
    std::vector<detail::HandleSlot> slots;
    std::vector<std::uint32_t> freeSlots;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& table = Table();
    if (!table.freeSlots.empty()) {
        _handleIndex = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        _handleIndex = static_cast<std::uint32_t>(table.slots.size());
        table.slots.emplace_back();
        // Appending may move the vector's storage, so the pointer and count that Resolve() reads
        // must be refreshed here.
        detail::g_handleSlots = table.slots.data();
        detail::g_handleSlotCount = static_cast<std::uint32_t>(table.slots.size());
    }
    detail::HandleSlot& slot = table.slots[_handleIndex];
    if (++slot.generation == 0) slot.generation = 1;  // 0 is reserved for "none"
    slot.object = this;
    _handleGeneration = slot.generation;
}

Object::~Object() {
    HandleTable& table = Table();
    // The generation stays, so the next object in this slot gets a different one.
    table.slots[_handleIndex].object = nullptr;
    table.freeSlots.push_back(_handleIndex);
}

namespace detail {

void DeadRefDereferenced(const char* where) {
    std::fprintf(stderr, "dereferenced a handle whose target is gone or was never set (use Get() where it may be): %s\n",
                 where);
    std::abort();
}

}  // namespace detail

}  // namespace engine
