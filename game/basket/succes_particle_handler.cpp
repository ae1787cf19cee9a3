#include "game/basket/succes_particle_handler.h"

#include "engine/physics/colliders.h"
#include "game/services/haptic.h"

void SuccesParticleHandler::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject().CompareTag("Ball")) return;
    Haptic::MediumImpact();
    if (engine::ParticleSystem* effect = _succesParticle.Get()) effect->Play();
}
