#include "game/flow/level_tuning.h"

#include <limits>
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
    constexpr int most = std::numeric_limits<int>::max() / 64;  // far above any score, and no overflow
    fields.Add("OneStarScore", &LevelTuning::OneStarScore, {0, most});
    fields.Add("TwoStarScore", &LevelTuning::TwoStarScore, {0, most});
    fields.Add("ThreeStarScore", &LevelTuning::ThreeStarScore, {0, most});
}

void LevelTuning::Awake() {
    if (OneStarScore > TwoStarScore || TwoStarScore > ThreeStarScore)
        engine::LogError("LevelTuning on " + GetGameObject().Path() + ": the star marks " + std::to_string(OneStarScore) +
                         ", " + std::to_string(TwoStarScore) + ", " + std::to_string(ThreeStarScore) +
                         " do not rise; a later mark is read as at least the one before");
    if (TwoStarScore < OneStarScore) TwoStarScore = OneStarScore;
    if (ThreeStarScore < TwoStarScore) ThreeStarScore = TwoStarScore;
    if (PlayerView* player = Registered<PlayerView>::Get()) player->TuneShooting(FillBarUpSpeed, SuccesThreshold);
    if (FinaleTaps* finale = Registered<FinaleTaps>::Get()) finale->TuneTaps(TapFillValue, FillDownValue);
}
