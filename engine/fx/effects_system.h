// The effects phase: simulates every awake particle system of a world that is busy once per frame, and
// hands each its own random seed in wake order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fx/fx.h"

namespace engine::detail {

class EffectsSystem final : public WorldSystem {
public:
    static EffectsSystem& Of(World& world) { return world.SystemOf<EffectsSystem>(SystemPhase::Effects); }

    // Registers a system and returns its seed: the same scene wakes the same systems in the same order.
    std::uint32_t Add(ParticleSystem& system) {
        system._previousAwake = _last;
        system._nextAwake = nullptr;
        (_last ? _last->_nextAwake : _first) = &system;
        _last = &system;
        ++_count;
        system._effects = this;
        if (!system.Idle()) MarkBusy(system);
        return 0x9E3779B9u * ++_woken + 0x7F4A7C15u;
    }
    void Remove(ParticleSystem& system) {
        if (!system._previousAwake && _first != &system) return;  // not listed
        (system._previousAwake ? system._previousAwake->_nextAwake : _first) = system._nextAwake;
        (system._nextAwake ? system._nextAwake->_previousAwake : _last) = system._previousAwake;
        system._previousAwake = system._nextAwake = nullptr;
        --_count;
        Unbusy(system);
        system._effects = nullptr;
    }
    // Systems awake now, in this world.
    std::size_t SystemCount() const { return _count; }
    // Of those, the ones the phase simulates: playing or with particles in the air.
    std::size_t BusyCount() const { return _busyCount; }

    // A system that has started emitting or holds particles: simulated from now on until idle again.
    void MarkBusy(ParticleSystem& system) {
        if (system._busy) return;
        system._busy = true;
        ++_busyCount;
        system._previousBusy = _lastBusy;
        system._nextBusy = nullptr;
        (_lastBusy ? _lastBusy->_nextBusy : _firstBusy) = &system;
        _lastBusy = &system;
    }

    void Step(World& /*world*/, float deltaTime) override {
        // Only the busy systems: an idle one (not playing, nothing in the air) would do nothing. Systems
        // that become busy meanwhile wait for the next frame; removal happens only at the end of the frame.
        ParticleSystem* const last = _lastBusy;
        ParticleSystem* next = nullptr;
        for (ParticleSystem* system = _firstBusy; system; system = next) {
            next = system == last ? nullptr : system->_nextBusy;
            if (system->IsActiveAndEnabled()) system->Simulate(deltaTime);
            if (system->Idle()) Unbusy(*system);
        }
    }

private:
    void Unbusy(ParticleSystem& system) {
        if (!system._busy) return;
        system._busy = false;
        --_busyCount;
        (system._previousBusy ? system._previousBusy->_nextBusy : _firstBusy) = system._nextBusy;
        (system._nextBusy ? system._nextBusy->_previousBusy : _lastBusy) = system._previousBusy;
        system._previousBusy = system._nextBusy = nullptr;
    }

    // Linked through the systems themselves, in wake order: waking one never allocates.
    ParticleSystem* _first = nullptr;
    ParticleSystem* _last = nullptr;
    // The busy ones, likewise linked, in the order they became busy (each system's simulation is its own).
    ParticleSystem* _firstBusy = nullptr;
    ParticleSystem* _lastBusy = nullptr;
    std::size_t _count = 0;
    std::size_t _busyCount = 0;
    std::uint32_t _woken = 0;
};

}  // namespace engine::detail
