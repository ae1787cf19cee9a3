// The effects phase: simulates every awake particle system of a world once per frame, in wake order,
// and hands each its own random seed.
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
        return 0x9E3779B9u * ++_woken + 0x7F4A7C15u;
    }
    void Remove(ParticleSystem& system) {
        if (!system._previousAwake && _first != &system) return;  // not listed
        (system._previousAwake ? system._previousAwake->_nextAwake : _first) = system._nextAwake;
        (system._nextAwake ? system._nextAwake->_previousAwake : _last) = system._previousAwake;
        system._previousAwake = system._nextAwake = nullptr;
        --_count;
    }
    // Systems awake now, in this world.
    std::size_t SystemCount() const { return _count; }

    void Step(World& /*world*/, float deltaTime) override {
        // Systems woken meanwhile wait for the next frame; removal happens only at the end of the frame.
        ParticleSystem* const last = _last;
        for (ParticleSystem* system = _first; system; system = system == last ? nullptr : system->_nextAwake)
            if (system->IsActiveAndEnabled()) system->Simulate(deltaTime);
    }

private:
    // Linked through the systems themselves, in wake order: waking one never allocates.
    ParticleSystem* _first = nullptr;
    ParticleSystem* _last = nullptr;
    std::size_t _count = 0;
    std::uint32_t _woken = 0;
};

}  // namespace engine::detail
