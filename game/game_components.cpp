/*
 * Fans one call out to the register functions of the game's parts, one after another: sounds and
 * models first, then the component types of each part. It keeps no state and checks no result. A
 * new part's components join the rest by adding its register function to this list.
 */
#include "game/game_components.h"

#include "game/art/game_models.h"
#include "game/art/game_sounds.h"
#include "game/basket/basket_components.h"
#include "game/endgame/endgame_components.h"
#include "game/flow/flow_components.h"
#include "game/hud/hud_components.h"
#include "game/input/input_components.h"
#include "game/levels/levels_components.h"
#include "game/locker/locker_components.h"
#include "game/replay/replay_components.h"
#include "game/runner/runner_components.h"
#include "game/save/save_components.h"
#include "game/services/service_components.h"

void RegisterGameComponents() {
    RegisterGameSounds();
    RegisterGameModels();
    RegisterArtComponents();
    RegisterSaveComponents();
    RegisterServiceComponents();
    RegisterFlowComponents();
    RegisterLockerComponents();
    RegisterInputComponents();
    RegisterRunnerComponents();
    RegisterLevelsComponents();
    RegisterBasketComponents();
    RegisterEndgameComponents();
    RegisterHudComponents();
    RegisterReplayComponents();
}
