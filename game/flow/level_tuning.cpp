/*
 * Hands one layout's tuning values to the shared player and finale, once, as the layout wakes.
 */
#include "game/flow/level_tuning.h"

#include "engine/core/fields.h"
#include "game/flow/finale_view.h"
#include "game/flow/player_view.h"
#include "game/util/registered.h"

void LevelTuning::Reflect(engine::Fields<LevelTuning>& fields) {
    fields.Add("FillBarUpSpeed", &LevelTuning::FillBarUpSpeed);
    fields.Add("SuccesThreshold", &LevelTuning::SuccesThreshold);
    fields.Add("TapFillValue", &LevelTuning::TapFillValue);
    fields.Add("FillDownValue", &LevelTuning::FillDownValue);
}

void LevelTuning::Awake() {
    // Each receiver is looked up separately, so one can be tuned without the other. Both must have
    // registered by now, as nothing is retried later.
    if (PlayerView* player = Registered<PlayerView>::Get()) player->TuneShooting(FillBarUpSpeed, SuccesThreshold);
    if (FinaleTaps* finale = Registered<FinaleTaps>::Get()) finale->TuneTaps(TapFillValue, FillDownValue);
}
