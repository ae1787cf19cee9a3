#include "game/flow/level_tuning.h"

#include "game/basket/player_view_controller.h"
#include "game/endgame/player_end_game.h"

void LevelTuning::Awake() {
    if (PlayerViewController* player = PlayerViewController::Instance.Get()) player->TuneShooting(FillBarUpSpeed, SuccesThreshold);
    if (PlayerEndGame* finale = PlayerEndGame::Instance.Get()) finale->TuneTaps(TapFillValue, FillDownValue);
}
