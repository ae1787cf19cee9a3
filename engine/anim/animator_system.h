// The animators phase: advances every awake animator of a world once per frame, in the order they woke.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/anim/anim.h"

namespace engine::detail {

class AnimatorSystem final : public WorldSystem {
public:
    // The world's system, added on first use so that an animator never silently stands still.
    static AnimatorSystem& Of(World& world) { return world.SystemOf<AnimatorSystem>(SystemPhase::Animators); }

    void Add(Animator& animator) { _animators.push_back(&animator); }
    void Remove(Animator& animator) { std::erase(_animators, &animator); }

    void Step(World& /*world*/, float deltaTime) override {
        // Animators woken by an event handler wait for the next frame. Removal happens only when objects
        // are destroyed, at the end of the frame, never during this loop.
        const std::size_t count = _animators.size();
        for (std::size_t i = 0; i < count && i < _animators.size(); ++i)
            if (_animators[i]->IsActiveAndEnabled()) _animators[i]->Advance(deltaTime);
    }

private:
    std::vector<Animator*> _animators;
};

}  // namespace engine::detail
