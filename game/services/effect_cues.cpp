/*
 * Plays visual cues through whichever instance is registered. Awake fills the shared Instance, and
 * each static cue reads it afresh, picks its own target from it and triggers that target, so
 * callers need no reference to the component.
 */
#include "game/services/effect_cues.h"

#include "engine/core/fields.h"

void EffectCues::Reflect(engine::Fields<EffectCues>& fields) {
    fields.Add("_joinPop", &EffectCues::_joinPop);
    fields.Add("_knockOff", &EffectCues::_knockOff);
    fields.Add("_winConfetti", &EffectCues::_winConfetti);
    fields.Add("_cameraShake", &EffectCues::_cameraShake);
    fields.Add("_hitShake", &EffectCues::_hitShake, {0, 10});
    fields.Add("_hitShakeSeconds", &EffectCues::_hitShakeSeconds, {0, 10});
}

void EffectCues::Awake() {
    // A later component leaves a live registration alone. The reference tests false once its
    // component is gone, which lets the next scene's component take over.
    if (!Instance) Instance = this;
}

void EffectCues::BallJoined(engine::Vector3 at) {
    const EffectCues* cues = Instance.Get();
    // Covers both gaps at once: without an instance, or with no particle system assigned, pop is
    // null and the cue is skipped.
    if (engine::ParticleSystem* pop = cues ? cues->_joinPop.Get() : nullptr) pop->BurstAt(at);
}

void EffectCues::BallKnockedOff(engine::Vector3 at) {
    const EffectCues* cues = Instance.Get();
    if (engine::ParticleSystem* burst = cues ? cues->_knockOff.Get() : nullptr) burst->BurstAt(at);
}

void EffectCues::ObstacleHit() {
    const EffectCues* cues = Instance.Get();
    // A non-null shake implies a non-null cues, so its strength and duration can be read below.
    if (engine::CameraShake* shake = cues ? cues->_cameraShake.Get() : nullptr)
        shake->Shake(cues->_hitShake, cues->_hitShakeSeconds);
}

void EffectCues::LevelWon() {
    const EffectCues* cues = Instance.Get();
    if (engine::ParticleSystem* confetti = cues ? cues->_winConfetti.Get() : nullptr) confetti->Play();
}
