/*
 * Maps animation event names to calls on whichever player controller, finale or forward run is
 * registered at that moment. The targets are looked up again for each event, so no pointer is kept
 * across scene loads, and an event whose target is absent does nothing.
 */
#include "game/basket/animation_event_handler.h"

#include "game/basket/finale_jump.h"
#include "game/basket/player_view_controller.h"
#include "game/runner/forwards_movement.h"
#include "game/util/registered.h"

bool AnimationEventHandler::OnAnimationEvent(std::string_view function) {
    if (function == "ShootTheBall") ShootTheBall();
    else if (function == "TakeTheBallForIdle") TakeTheBallForIdle();
    else if (function == "FinishShootAnimDone") FinishShootAnimDone();
    else if (function == "Jump") Jump();
    else if (function == "SetMoveFalse") SetMoveFalse();
    else if (function == "SetMoveTrue") SetMoveTrue();
    else return false;
    // True means the name was known, even when its target was absent and nothing was called.
    return true;
}

void AnimationEventHandler::ShootTheBall() {
    if (PlayerViewController* player = PlayerViewController::Instance.Get()) player->ShootTheBall();
}

void AnimationEventHandler::TakeTheBallForIdle() {
    if (PlayerViewController* player = PlayerViewController::Instance.Get()) player->TakeBall();
}

void AnimationEventHandler::FinishShootAnimDone() {
    if (PlayerViewController* player = PlayerViewController::Instance.Get()) player->GameFinishBall();
}

void AnimationEventHandler::Jump() {
    // The finale is found through Registered, unlike the other targets, which have their own
    // Instance.
    if (FinaleJump* finale = Registered<FinaleJump>::Get()) finale->Jump();
}

void AnimationEventHandler::SetMoveFalse() {
    // OnlySetCanMove rather than CanMove: the clip is already playing and must not be restarted by
    // its own event.
    if (ForwardsMovement* run = ForwardsMovement::Instance.Get()) run->OnlySetCanMove(false);
}

void AnimationEventHandler::SetMoveTrue() {
    if (ForwardsMovement* run = ForwardsMovement::Instance.Get()) run->OnlySetCanMove(true);
}
