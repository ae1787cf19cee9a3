// Tuning of the player character, set in the scene.
#pragma once

#include "engine/anim/anim.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"
#include "engine/graphics/graphics.h"

struct PlayerViewData {
    engine::Ref<engine::Animator> PlayerAnimator;
    float FillBarUpSpeed = 0.5f;   // bar fill added per second of holding
    float SuccesThreshold = 0.1f;  // largest fill-to-target distance that still scores
    // The ball drawn in the hand; its transform is where thrown balls start from.
    engine::Ref<engine::MeshRenderer> PlayerBallMeshRenderer;

    static void Reflect(engine::Fields<PlayerViewData>& fields);
};
