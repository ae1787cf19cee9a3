/*
 * Builds and tears down the set of services of one run, and picks which set is current: the
 * world's if there is one, else a standby set shared by the process.
 */
#include "engine/core/services.h"

#include "engine/core/log_sinks.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace engine {

Services::Services() : _trace(std::make_unique<TraceWriter>()), _log(std::make_unique<LogSinks>(*_trace)) {}

Services::~Services() {
    while (!_parts.empty()) {
        // Cleared before the part is destroyed, so a Find made during its teardown returns null
        // and not a pointer to a dying object.
        _bySlot[_parts.back().first] = nullptr;
        _parts.pop_back();
    }
}

Services& Services::Current() { return World::HasCurrent() ? World::Current().GetServices() : Standby(); }

Services& Services::Standby() {
    // Never destroyed: what statics do at exit may still log.
    static Services* standby = new Services;
    return *standby;
}

void Services::Keep(std::size_t slot, std::unique_ptr<Part> part) {
    // Slot numbers are shared by all Services in the process, so this one may skip some; the gaps
    // stay null.
    if (slot >= _bySlot.size()) _bySlot.resize(slot + 1, nullptr);
    _bySlot[slot] = part.get();
    _parts.emplace_back(slot, std::move(part));
}

}  // namespace engine
