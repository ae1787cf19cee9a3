// The effects phase: simulates every awake particle system of a world once per frame, in wake order,
// and hands each its own random seed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fx/fx.h"

namespace engine::detail {

class EffectsSystem final : public WorldSystem {
public:
    static EffectsSystem& Of(World& world) { return world.SystemOf<EffectsSystem>(SystemPhase::Effects); }

    // Registers a system and returns its seed: the same scene wakes the same systems in the same order.
    std::uint32_t Add(ParticleSystem& system) {
        _systems.push_back(&system);
        return 0x9E3779B9u * ++_woken + 0x7F4A7C15u;
    }
    void Remove(ParticleSystem& system) { std::erase(_systems, &system); }

    void Step(World& /*world*/, float deltaTime) override {
        // Systems woken meanwhile wait for the next frame; removal happens only at the end of the frame.
        const std::size_t count = _systems.size();
        for (std::size_t i = 0; i < count && i < _systems.size(); ++i)
            if (_systems[i]->IsActiveAndEnabled()) _systems[i]->Simulate(deltaTime);
    }

private:
    std::vector<ParticleSystem*> _systems;
    std::uint32_t _woken = 0;
};

}  // namespace engine::detail
