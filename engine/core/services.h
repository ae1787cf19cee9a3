// The services a run plays with: the trace, the log's sinks, and one part per module that keeps state
// for the run (the preferences store and its folder locks, the audio and haptics backends, the content
// folder, the button handlers by name, the animator controller cache, the game's analytics clients and
// the looks it shows). A runtime owns one and its world reaches it, so two runtimes in one process play
// as two processes do; the free calls the game makes (Trace::Event, LogWarning, Preferences(), Audio(),
// ...) go to the current world's services.
//
// Code that runs outside any runtime (a tool, a test of one module, a bare World) uses the standby
// services, which stand for the process as the runtime's stand for the run.
//
//   struct Handlers final : engine::Services::Part { std::vector<Handler> list; };
//   Handlers& handlers = engine::Services::Current().Of<Handlers>();
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class TraceWriter;
class LogSinks;

class Services {
public:
    // A module's own state for the run. Made on first use (default-constructed), destroyed with the
    // services, the newest first.
    class Part {
    public:
        virtual ~Part() = default;
    };

    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The current world's services; the standby ones when no world is current.
    static Services& Current();
    static Services& Standby();

    TraceWriter& Tracing() { return *_trace; }
    LogSinks& Logging() { return *_log; }

    template <typename T>
    T& Of() {
        const std::size_t slot = SlotOf<T>();
        if (slot < _bySlot.size() && _bySlot[slot] != nullptr) return static_cast<T&>(*_bySlot[slot]);
        auto made = std::make_unique<T>();
        T& part = *made;
        Keep(slot, std::move(made));
        return part;
    }
    // The part if it was made, else null.
    template <typename T>
    T* Find() const {
        const std::size_t slot = SlotOf<T>();
        return slot < _bySlot.size() ? static_cast<T*>(_bySlot[slot]) : nullptr;
    }

private:
    template <typename T>
    static std::size_t SlotOf() {
        static const std::size_t slot = s_nextSlot.fetch_add(1);
        return slot;
    }
    void Keep(std::size_t slot, std::unique_ptr<Part> part);

    static inline std::atomic<std::size_t> s_nextSlot{0};

    // The log and the trace outlive every part: a part's teardown may still log.
    std::unique_ptr<TraceWriter> _trace;
    std::unique_ptr<LogSinks> _log;
    std::vector<Part*> _bySlot;
    std::vector<std::pair<std::size_t, std::unique_ptr<Part>>> _parts;  // by slot, in creation order
};

}  // namespace engine
