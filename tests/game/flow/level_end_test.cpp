// The end of a level as the game keeps it: the tally in the trace, the score on the win screen and the
// best score per layout in the store, and the layout's own tuning handed to the player.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/preferences_store.h"
#include "game/save/helper.h"
#include "tests/game/flow/flow_scene.h"
#include "tests/support/trace_capture.h"

namespace {

using flow_test::FlowScene;
using flow_test::FlowWorld;

class LevelEnd : public FlowWorld {
protected:
    // One level played with this tally, ending as `end` does; the trace's level_end events.
    std::vector<nlohmann::json> Play(void (GameManager::*end)(), int made, int slot) {
        test_support::TraceCapture trace;
        // Each play in a scene of its own: the reload of the retry and next-level buttons.
        if (_builtScenes.empty()) LoadAsSceneOne(FlowScene(3, 0));
        else _world.LoadScene(1);
        Frame();
        Frame();
        Manager().StartGame();
        LevelTally& tally = *GameManager::CurrentTally();
        tally.collected = 9, tally.handedOver = 7, tally.racked = 6, tally.shots = 7, tally.made = made, tally.slot = slot;
        (Manager().*end)();
        Manager().FailedGame();  // ended already: no second line
        return trace.TakeEvents("level_end");
    }
    // What the win screen is given to show: "score best" and " new" for a new best.
    std::string Shown() {
        const std::optional<WinScore>& shown = Canvas().ShownScore();
        if (!shown) return "(none)";
        return std::to_string(shown->score) + " " + std::to_string(shown->best) + (shown->newBest ? " new" : "");
    }
    static std::string StoredScores() {
        if (!engine::Preferences().HasKey("ScoreSave")) return "(missing)";
        return Helper::Decrypt(engine::Preferences().GetString("ScoreSave")).value_or("(unreadable)");
    }
};

TEST_F(LevelEnd, TheTallyGoesToTheTraceOnceWithTheScoreOfBasketsTimesTheMultiplier) {
    StoreLastLevel(2);
    const std::vector<nlohmann::json> ends = Play(&GameManager::WonGame, 4, 2);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], nlohmann::json::parse(R"({"index": 1, "state": "Won", "collected": 9,
        "racked": 6, "shots": 7, "made": 4, "slot": 2, "score": 24})"));
}

TEST_F(LevelEnd, LostAndDrawnLevelsAreWrittenTooAndScoreNothingWithoutALanding) {
    EXPECT_EQ(Play(&GameManager::FailedGame, 0, -1).at(0).at("state"), "Failed");
    EXPECT_EQ(StoredScores(), "(missing)");
    EXPECT_EQ(Shown(), "(none)");
    const nlohmann::json drawn = Play(&GameManager::DrawGame, 0, 3).at(0);
    EXPECT_EQ(drawn.at("state"), "Draw");
    EXPECT_EQ(drawn.at("score"), 0);
    EXPECT_EQ(StoredScores(), "(missing)");
}

TEST_F(LevelEnd, TheWinScreenShowsTheScoreAndTheLayoutKeepsItsBest) {
    StoreLastLevel(2);
    Play(&GameManager::WonGame, 3, 1);  // the second layout, 3 x 4X
    EXPECT_EQ(Shown(), "12 12 new");
    EXPECT_EQ(StoredScores(), R"({"Scores":[{"Level":1,"Score":12,"Stars":3}]})");
    Play(&GameManager::WonGame, 2, 4);  // the third, 2 x 10X
    EXPECT_EQ(Shown(), "20 20 new");
    Play(&GameManager::WonGame, 0, 4);  // the first: no basket, no score, no best
    EXPECT_EQ(Shown(), "0 0");

    Play(&GameManager::WonGame, 1, 0);  // the list cycles: the second layout again, worse
    EXPECT_EQ(Shown(), "2 12");
    EXPECT_EQ(StoredScores(), R"({"Scores":[{"Level":1,"Score":12,"Stars":3},{"Level":2,"Score":20,"Stars":3}]})");
    // The four records keep their own keys and form.
    EXPECT_EQ(Helper::Decrypt(engine::Preferences().GetString("GameSave")).value(),
              R"({"LastLevel":6,"PlayerLevel":1,"CurrentPowerLevel":1})");
}

TEST_F(LevelEnd, AStoredBestIsReadBackAndADamagedOneIsKeptAside) {
    engine::Preferences().SetString("ScoreSave", Helper::Encrypt(R"({"Scores":[{"Level":0,"Score":30}]})").value());
    Play(&GameManager::WonGame, 2, 1);
    EXPECT_EQ(Shown(), "8 30");

    engine::Preferences().SetString("ScoreSave", "not a stored text");
    Play(&GameManager::WonGame, 2, 1);  // LastLevel 2
    EXPECT_EQ(Shown(), "8 8 new");
    EXPECT_EQ(engine::Preferences().GetString("ScoreSave.unreadable"), "not a stored text");
}

TEST_F(LevelEnd, TheChosenLayoutTunesTheShootingPlayer) {
    StoreLastLevel(3);
    Load(FlowScene(3, 0));
    Frame();
    const auto* player = Object("Player").GetComponent<test_support::PlayerStandIn>();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->tunedFillBarUpSpeed, 3);
    EXPECT_FLOAT_EQ(player->tunedSuccesThreshold, 0.18f);
}

}  // namespace
