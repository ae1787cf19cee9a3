/*
 * Adds a small turn in each physics step, scaled by the step's length so that the speed does not
 * depend on it.
 */
#include "game/basket/player_ball_on_hand.h"

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

void PlayerBallOnHand::Reflect(engine::Fields<PlayerBallOnHand>& fields) {
    fields.Add("_rotationSpeed", &PlayerBallOnHand::_rotationSpeed);
}

void PlayerBallOnHand::FixedUpdate() {
    // At 250 degrees per second, a step of 0.02 s turns the ball 5 degrees about each axis.
    const float degrees = GetWorld().FixedDeltaTime() * _rotationSpeed;
    engine::Transform& transform = GetTransform();
    // Turning in local space composes on the right.
    transform.LocalRotation(transform.LocalRotation() * engine::Quaternion::Euler(degrees, degrees, degrees));
}
