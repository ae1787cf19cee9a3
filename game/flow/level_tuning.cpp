/*
 * Puts a layout's star marks into rising order when it wakes, then hands its shooting and finale
 * values to whichever shared player and finale are registered.
 */
#include "game/flow/level_tuning.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/flow/finale_view.h"
#include "game/flow/player_view.h"
#include "game/util/registered.h"

void LevelTuning::Reflect(engine::Fields<LevelTuning>& fields) {
    fields.Add("FillBarUpSpeed", &LevelTuning::FillBarUpSpeed);
    fields.Add("SuccesThreshold", &LevelTuning::SuccesThreshold);
    fields.Add("TapFillValue", &LevelTuning::TapFillValue);
    fields.Add("FillDownValue", &LevelTuning::FillDownValue);
    fields.Add("OneStarShare", &LevelTuning::OneStarShare, {0.0f, 1.0f});
    fields.Add("TwoStarShare", &LevelTuning::TwoStarShare, {0.0f, 1.0f});
    fields.Add("ThreeStarShare", &LevelTuning::ThreeStarShare, {0.0f, 1.0f});
}

void LevelTuning::Awake() {
    if (OneStarShare > TwoStarShare || TwoStarShare > ThreeStarShare)
        engine::LogError("LevelTuning on " + GetGameObject().Path() + ": the star marks " + std::to_string(OneStarShare) +
                         ", " + std::to_string(TwoStarShare) + ", " + std::to_string(ThreeStarShare) +
                         " do not rise; a later mark is read as at least the one before");
    // The second mark is raised before the third is compared with it, so one pass is enough: 0.5,
    // 0.3, 0.4 becomes 0.5, 0.5, 0.5.
    if (TwoStarShare < OneStarShare) TwoStarShare = OneStarShare;
    if (ThreeStarShare < TwoStarShare) ThreeStarShare = TwoStarShare;
    // A player or finale that has not registered by now is skipped, and nothing here tries again
    // later.
    if (PlayerView* player = Registered<PlayerView>::Get()) player->TuneShooting(FillBarUpSpeed, SuccesThreshold);
    if (FinaleTaps* finale = Registered<FinaleTaps>::Get()) finale->TuneTaps(TapFillValue, FillDownValue);
}
