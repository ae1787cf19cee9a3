// What game events look like beyond the rules: a pop when a ball joins the stack, a burst of fragments
// when one is knocked off, a shake of the view at an obstacle, confetti on a win. Each cue is a static
// call that plays a pooled particle system or the camera's shake and does nothing without a live
// instance or target; no rule of the game reads anything back, and the systems draw from their own
// random generators, so a play goes exactly as it would without them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/instance_ref.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/fx/fx.h"

class EffectCues final : public engine::Component {
public:
    static inline engine::InstanceRef<EffectCues> Instance;

    // `at`: where the ball settles in its slot.
    static void BallJoined(engine::Vector3 at);
    // `at`: where the ball was when it left the stack.
    static void BallKnockedOff(engine::Vector3 at);
    static void ObstacleHit();
    static void LevelWon();

    static void Reflect(engine::Fields<EffectCues>& fields);

protected:
    // The first live one registers; a scene reload brings a fresh one.
    void Awake() override;

private:
    engine::Ref<engine::ParticleSystem> _joinPop;
    engine::Ref<engine::ParticleSystem> _knockOff;
    engine::Ref<engine::ParticleSystem> _winConfetti;
    engine::Ref<engine::CameraShake> _cameraShake;
    float _hitShake = 0.18f;        // world units at the start of the shake
    float _hitShakeSeconds = 0.3f;
};
