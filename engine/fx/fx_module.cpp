/*
 * Connects the effects code to the engine: a world obtains its effects system on request, two
 * component types are registered by name, and a burst's fields are declared with a bounded count.
 */
#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/fx/effects_system.h"
#include "engine/fx/fx.h"

namespace engine {

void InstallEffects(World& world) { detail::EffectsSystem::Of(world); }

void RegisterFxComponents() {
    ComponentRegistry::Instance().Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Instance().Register<CameraShake>("CameraShake");
}

void ParticleBurst::Reflect(Fields<ParticleBurst>& fields) {
    fields.Add("time", &ParticleBurst::time);
    fields.Add("count", &ParticleBurst::count, {0, kMostParticlesPerSystem});
}

}  // namespace engine
