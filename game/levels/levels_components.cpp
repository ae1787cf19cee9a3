/*
 * Registers LevelGenerator in the engine's shared component registry under its class name.
 */
#include "game/levels/levels_components.h"

#include "engine/core/component_registry.h"
#include "game/levels/level_generator.h"

void RegisterLevelsComponents() {
    engine::ComponentRegistry::Instance().Register<LevelGenerator>("LevelGenerator");
}
