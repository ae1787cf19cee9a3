/*
 * Ties the finale's component types to the name strings used to look them up. The string is
 * separate from the C++ class name, so renaming a class must leave its string unchanged.
 */
#include "game/endgame/endgame_components.h"

#include "engine/core/component_registry.h"
#include "game/endgame/end_game_area.h"
#include "game/endgame/end_game_slot.h"
#include "game/endgame/end_game_trigger.h"
#include "game/endgame/finale_camera_framing.h"
#include "game/endgame/player_end_game.h"

void RegisterEndgameComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<EndGameTrigger>("EndGameTrigger");
    registry.Register<PlayerEndGame>("PlayerEndGame");
    registry.Register<EndGameArea>("EndGameArea");
    registry.Register<EndGameSlot>("EndGameSlot");
    registry.Register<FinaleCameraFraming>("FinaleCameraFraming");
}
