// The animators phase: advances every awake animator of a world once per frame, in the order they woke,
// then gathers the offsets their curves give objects, for drawing.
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

    void Add(Animator& animator) {
        _animators.push_back(&animator);
        // Room for every offset at once, taken as animators wake (scene loads), never in steady play.
        _offsetRoom += animator.CurveTargetCount();
        _collected.reserve(_offsetRoom);
        _offsets.Reserve(_offsetRoom);
    }
    void Remove(Animator& animator) {
        std::erase(_animators, &animator);
        _offsetRoom -= std::min(_offsetRoom, animator.CurveTargetCount());
    }

    void Step(World& /*world*/, float deltaTime) override {
        // Animators woken by an event handler wait for the next frame. Removal happens only when objects
        // are destroyed, at the end of the frame, never during this loop.
        const std::size_t count = _animators.size();
        for (std::size_t i = 0; i < count && i < _animators.size(); ++i)
            if (_animators[i]->IsActiveAndEnabled()) _animators[i]->Advance(deltaTime);
        // A frozen (disabled) animator keeps showing its last offsets; one on an inactive object shows none.
        for (const Animator* animator : _animators)
            if (animator->GetGameObject().ActiveInHierarchy()) animator->CollectOffsets(_collected);
        _offsets.Rebuild(_collected);
    }

    const AnimatedOffsets& Offsets() const { return _offsets; }

private:
    std::vector<Animator*> _animators;
    std::size_t _offsetRoom = 0;
    std::vector<AnimatedOffsetEntry> _collected;  // this frame's, before sorting
    AnimatedOffsets _offsets;
};

}  // namespace engine::detail
