/*
 * Picks a random share of the loop, 0 to 1, and plays "basketball_loop" from there if an animator
 * exists.
 */
#include "game/runner/random_jumper.h"

#include "engine/core/random.h"
#include "engine/core/world.h"

void RandomJumper::Awake() {
    _myAnimator = GetComponent<engine::Animator>();
    const float normalizedTime = engine::SharedRandom().Range(0.0f, 1.0f);
    if (engine::Animator* animator = _myAnimator.Get()) animator->Play("basketball_loop", 0, normalizedTime);
}
