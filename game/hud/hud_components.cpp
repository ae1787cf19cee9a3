/*
 * Adds the HUD's component types to the engine's shared registry, each under the same name as its
 * class.
 */
#include "game/hud/hud_components.h"

#include "engine/core/component_registry.h"
#include "game/hud/coin_roll.h"
#include "game/hud/hud_view.h"
#include "game/hud/win_screen_view.h"

void RegisterHudComponents() {
    engine::ComponentRegistry::Instance().Register<HudView>("HudView");
    engine::ComponentRegistry::Instance().Register<WinScreenView>("WinScreenView");
    engine::ComponentRegistry::Instance().Register<CoinRoll>("CoinRoll");
}
