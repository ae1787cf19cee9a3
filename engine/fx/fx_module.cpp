#include "engine/core/component_registry.h"
#include "engine/fx/effects_system.h"
#include "engine/fx/fx.h"

namespace engine {

void InstallEffects(World& world) { detail::EffectsSystem::Of(world); }

void RegisterFxComponents() { ComponentRegistry::Instance().Register<ParticleSystem>("ParticleSystem"); }

}  // namespace engine
