#include "engine/core/object.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};

struct HandleTable {
    std::vector<Slot> slots;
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
    }
    Slot& slot = table.slots[_handleIndex];
    if (++slot.generation == 0) slot.generation = 1;  // 0 is reserved for "none"
    slot.object = this;
    _handleGeneration = slot.generation;
}

Object::~Object() {
    HandleTable& table = Table();
    table.slots[_handleIndex].object = nullptr;
    table.freeSlots.push_back(_handleIndex);
}

Object* Object::Resolve(std::uint32_t index, std::uint32_t generation) {
    const HandleTable& table = Table();
    if (index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

namespace detail {

void DeadRefDereferenced(const char* where) {
    std::fprintf(stderr, "dereferenced a handle whose target is gone or was never set (use Get() where it may be): %s\n",
                 where);
    std::abort();
}

}  // namespace detail

}  // namespace engine
