/*
 * Registers HudView with the component registry under its scene-file name.
 */
#include "game/hud/hud_components.h"

#include "engine/core/component_registry.h"
#include "game/hud/hud_view.h"

void RegisterHudComponents() { engine::ComponentRegistry::Instance().Register<HudView>("HudView"); }
