#include "game/flow/level_tuning.h"

#include "engine/core/fields.h"
#include "game/basket/player_view_controller.h"
#include "game/endgame/player_end_game.h"

void LevelTuning::Reflect(engine::Fields<LevelTuning>& fields) {
    fields.Add("FillBarUpSpeed", &LevelTuning::FillBarUpSpeed);
    fields.Add("SuccesThreshold", &LevelTuning::SuccesThreshold);
    fields.Add("TapFillValue", &LevelTuning::TapFillValue);
    fields.Add("FillDownValue", &LevelTuning::FillDownValue);
}

void LevelTuning::Awake() {
    if (PlayerViewController* player = PlayerViewController::Instance.Get()) player->TuneShooting(FillBarUpSpeed, SuccesThreshold);
    if (PlayerEndGame* finale = PlayerEndGame::Instance.Get()) finale->TuneTaps(TapFillValue, FillDownValue);
}
