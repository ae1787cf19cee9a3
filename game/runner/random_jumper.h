// Starts its object's looping prop animation at a random point, so that a crowd of identical animated
// props does not move in step.
#pragma once

#include "engine/anim/anim.h"
#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"

class RandomJumper final : public engine::Component {
public:
    static void Reflect(engine::Fields<RandomJumper>& /*fields*/) {}

protected:
    void Awake() override;

private:
    engine::Ref<engine::Animator> _myAnimator;
};
