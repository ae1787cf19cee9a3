// The animators phase: advances every awake animator of a world once per frame, in the order they woke.
// The offsets their curves give objects are gathered from them when drawing first asks.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/anim/anim.h"

namespace engine::detail {

class AnimatorSystem final : public WorldSystem {
public:
    AnimatorSystem() { _offsets._source = this; }
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    // The world's system, added on first use so that an animator never silently stands still.
    static AnimatorSystem& Of(World& world) { return world.SystemOf<AnimatorSystem>(SystemPhase::Animators); }

    void Add(Animator& animator) {
        Settle();
        _animators.push_back(&animator);
        // Room for every offset at once, taken as animators wake (scene loads), never in steady play.
        _offsetRoom += animator.CurveTargetCount();
        _collected.reserve(_offsetRoom);
        _offsets.Reserve(_offsetRoom);
    }
    void Remove(Animator& animator) {
        // What this frame draws may still hold this animator's offsets on objects that stay.
        if (_offsets._stale && animator.ShowsOnSurvivors()) Settle();
        std::erase(_animators, &animator);
        _offsetRoom -= std::min(_offsetRoom, animator.CurveTargetCount());
    }

    void Step(World& world, float deltaTime) override {
        // This frame's offsets replace the last ones, gathered or not.
        _offsets._stale = false;
        // Animators woken by an event handler wait for the next frame. Removal happens only when objects
        // are destroyed, at the end of the frame, never during this loop.
        const std::size_t count = _animators.size();
        for (std::size_t i = 0; i < count && i < _animators.size(); ++i)
            if (_animators[i]->IsActiveAndEnabled()) _animators[i]->AdvanceNow(deltaTime, world);
        // A frozen (disabled) animator keeps showing its last offsets; one on an inactive object shows none.
        for (Animator* animator : _animators) animator->_shownActive = animator->GetGameObject().ActiveInHierarchy();
        _offsets._stale = true;
    }

    // The offsets as of the last phase, gathered on first read.
    const AnimatedOffsets& Offsets() const { return _offsets; }

    // Gathers now what the last phase left, before something changes what it was gathered from.
    void Settle() { _offsets.Gathered(); }

private:
    friend class engine::AnimatedOffsets;

    void Gather(std::vector<AnimatedOffsetEntry>& into) {
        for (const Animator* animator : _animators)
            if (animator->_shownActive) animator->CollectOffsets(_collected);
        AnimatedOffsets::Merge(_collected, into);
    }

    std::vector<Animator*> _animators;
    std::size_t _offsetRoom = 0;
    std::vector<AnimatedOffsetEntry> _collected;  // gathered, before sorting
    AnimatedOffsets _offsets;
};

}  // namespace engine::detail
