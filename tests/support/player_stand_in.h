// The player character as the folders below the basket see it (PlayerView), for their tests: the basket's
// PlayerViewController is above them. It fires the triggers on its animator, shows or hides its hand ball
// and keeps the release window a layout gave it.
#pragma once

#include <string_view>

#include "engine/anim/anim.h"
#include "engine/core/component.h"
#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/graphics/graphics.h"
#include "game/flow/player_view.h"
#include "game/util/registered.h"

namespace test_support {

class PlayerStandIn final : public engine::Component, public ::PlayerView {
public:
    void SetTrigger(std::string_view triggerName) override {
        if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(triggerName);
    }
    void SetBallView(bool value) override {
        if (engine::MeshRenderer* ball = _handBall.Get()) ball->Enabled(value);
    }
    void TuneShooting(float fillBarUpSpeed, float succesThreshold) override {
        tunedFillBarUpSpeed = fillBarUpSpeed;
        tunedSuccesThreshold = succesThreshold;
    }

    static void Reflect(engine::Fields<PlayerStandIn>& fields) {
        fields.Add("_animator", &PlayerStandIn::_animator);
        fields.Add("_handBall", &PlayerStandIn::_handBall);
    }
    static void Register() { engine::ComponentRegistry::Instance().Register<PlayerStandIn>("PlayerStandIn"); }

    float tunedFillBarUpSpeed = -1;  // -1: never tuned
    float tunedSuccesThreshold = -1;

protected:
    void Awake() override { Registered<::PlayerView>::Set(*this); }

private:
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::MeshRenderer> _handBall;
};

}  // namespace test_support
