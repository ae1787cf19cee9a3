/*
 * Hooks animation into the engine: registers the component type by name and creates a world's
 * animator system.
 */
#include "engine/anim/anim.h"
#include "engine/anim/animator_system.h"
#include "engine/core/component_registry.h"

namespace engine {

void InstallAnimators(World& world) { detail::AnimatorSystem::Of(world); }

void RegisterAnimComponents() { ComponentRegistry::Instance().Register<Animator>("Animator"); }

}  // namespace engine
