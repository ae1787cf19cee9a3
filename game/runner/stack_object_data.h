// A ball's tuning, set in the scene; it also carries the ball's current phase.
#pragma once

#include "engine/anim/anim_fwd.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/runner/stack_object_state.h"

struct StackObjectData {
    float MoveSpeedOnBand = 15;  // world units per second along +Z while on the band
    ::StackObjectState StackObjectState = ::StackObjectState::InGame;
    engine::Ref<engine::Animator> ChildObjectAnimator;  // the visual child; offers "OnBand"
    engine::Ref<engine::GameObject> BlowParticle;       // carried under the ball until it blows up

    static void Reflect(engine::Fields<StackObjectData>& fields);
};
