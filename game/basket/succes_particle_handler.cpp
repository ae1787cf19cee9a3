/*
 * Answers a trigger entry by an object tagged "Ball" with a haptic pulse, the basket sound and, if
 * the effect reference resolves, its particles; other tags are ignored.
 */
#include "game/basket/succes_particle_handler.h"

#include "engine/core/fields.h"
#include "engine/physics/colliders.h"
#include "game/services/haptic.h"
#include "game/services/sound.h"

void SuccesParticleHandler::Reflect(engine::Fields<SuccesParticleHandler>& fields) {
    fields.Add("_succesParticle", &SuccesParticleHandler::_succesParticle);
}

void SuccesParticleHandler::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject().CompareTag("Ball")) return;
    Haptic::MediumImpact();
    Sound::Play(SoundEffect::Basket);
    if (engine::ParticleSystem* effect = _succesParticle.Get()) effect->Play();
}
