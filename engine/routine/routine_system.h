// The routines phase: the table of started routines, resumed in start order once their wait elapsed.
// Slots are reused with a new generation, so a stale RoutineHandle never names a newer routine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "engine/routine/routine.h"

namespace engine {

class RoutineSystem final : public WorldSystem {
public:
    RoutineSystem() = default;
    ~RoutineSystem() override;
    RoutineSystem(const RoutineSystem&) = delete;
    RoutineSystem& operator=(const RoutineSystem&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& owner);
    bool IsRunning(const RoutineHandle& handle) const;
    // Routines started and not yet ended or stopped.
    std::size_t RunningCount() const;
    // Table entries ever made, free ones included: the table never shrinks.
    std::size_t SlotCount() const { return _entries.size(); }
    // Grows the table to at least `count` entries now, so that play with up to that many routines at
    // once grows nothing.
    void Reserve(std::size_t count);

    void Step(World& world, float deltaTime) override;

private:
    enum class State : std::uint8_t { Free, Waiting, Running, Ended };

    struct Entry {
        Routine::Handle root;
        Ref<Component> owner;
        std::uint32_t deactivations = 0;  // the owner object's count when the routine started
        std::uint32_t generation = 0;
        State state = State::Free;
        bool stopRequested = false;        // stopped while running: ends when it next suspends
        double resumeAt = 0;               // world time
        std::int64_t waitFrame = 0;        // the frame in which the current wait began
    };

    std::uint32_t Allocate();
    bool OwnerAlive(const Entry& entry) const;
    void Resume(World& world, std::uint32_t index);
    void End(std::uint32_t index);
    Entry* Find(const RoutineHandle& handle);
    const Entry* Find(const RoutineHandle& handle) const;

    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<std::uint32_t> _order;  // slot indices in start order; ended ones leave at the end of a step
};

// The world's routine system, installed on first use.
RoutineSystem& Routines(World& world);

}  // namespace engine
