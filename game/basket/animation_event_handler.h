// Sits on the character's animated model and passes the clips' animation events, which arrive by
// function name, on to the player's controllers and the forward run.
#pragma once

#include <string_view>

#include "engine/anim/anim.h"
#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"

class AnimationEventHandler final : public engine::Component, public engine::AnimationEventReceiver {
public:
    // Each known event forwards one call; an unknown name is left to the animator to report.
    bool OnAnimationEvent(std::string_view function) override;

    void ShootTheBall();
    void TakeTheBallForIdle();
    void FinishShootAnimDone();
    void Jump();
    // The run flag alone: no animation restarts, the hand ball stays as it is.
    void SetMoveFalse();
    void SetMoveTrue();

    static void Reflect(engine::Fields<AnimationEventHandler>& /*fields*/) {}
};
