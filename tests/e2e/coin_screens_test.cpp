// The coins and the daily level on screen: the shipped scene played headless through the real engine
// loop by the computer player, with the real store in a fresh folder. The player asks for the daily
// level on the first start screen, plays it, goes back to the levels with "Next level" and plays
// level 1. Every frame the start screen must show the saved total and the daily level's words, and
// the win screen must roll the total from what it was to what the level made it, never outside.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/autoplay/scene_watch.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_coins.h"
#include "game/game_components.h"
#include "game/hud/coin_roll.h"
#include "game/save/save_manager.h"
#include "tests/engine/store/store_fixture.h"

namespace {

std::string ShownText(const engine::World& world, std::string_view path) {
    for (const auto& object : world.Objects())
        if (!object->IsDestroyed() && object->Path() == path)
            if (const engine::Text* text = object->GetComponent<engine::Text>()) return text->Value();
    return "(no text at " + std::string(path) + ")";
}

struct CoinScreenSeen {
    std::string level, note, dailyButton, coins;  // the start screen as first drawn
    bool daily = false;
    int coinsBefore = -1, coinsAfter = -1;  // the win's count, from and to
    std::string gain;
    std::vector<int> counted;  // every total the win screen showed, in order
    std::string finalCoinsText;
    std::string best;  // the win card's best line, last seen
};

TEST(CoinScreens, TheStartScreenShowsTheTotalAndTheDailyLevelAndTheWinRollsTheCoins) {
    const test_support::TempDir dir;
    Autoplay player({.skill = 0.7f, .seed = 5});
    LevelRecorder recorder;
    std::vector<CoinScreenSeen> scenes;
    std::vector<std::string> faults;
    SceneWatch watch;
    bool capturePending = false;
    bool askedForDaily = false;

    engine::RuntimeOptions options;
    options.seed = 2;
    options.dataDir = (dir.Path() / "data").string();
    options.screenSize = {540, 960};
    options.maxSeconds = 3 * 400.0;
    options.today = engine::CalendarDate{2027, 3, 10};
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) {
        recorder.Observe(world);
        GameManager* game = GameManager::Instance.Get();
        CanvasController* canvas = CanvasController::Instance.Get();
        const SaveManager* save = SaveManager::Instance.Get();
        if (!game || !canvas || !save) return player.BeforeFrame(world);
        if (watch.NewScene(world)) capturePending = true;
        // The start screen's words are written as the scene starts, in its first frame.
        if (capturePending && world.TimeSinceLevelLoad() > 0 && game->Layout()) {
            capturePending = false;
            const std::string panel = "Runner/Character/StartPanel";
            CoinScreenSeen seen;
            seen.level = ShownText(world, panel + "/Level");
            seen.note = ShownText(world, panel + "/DailyNote");
            seen.dailyButton = ShownText(world, panel + "/DailyButton/Label");
            seen.coins = ShownText(world, panel + "/Coins/Count");
            seen.daily = game->Daily().has_value();
            scenes.push_back(seen);
            if (scenes.back().coins != std::to_string(save->Coins.Total()))
                faults.push_back("the start screen reads " + scenes.back().coins + " coins of " + std::to_string(save->Coins.Total()));
        }
        if (!askedForDaily && game->GameState() == GameState::Null && world.TimeSinceLevelLoad() > 0.1f) {
            askedForDaily = true;
            canvas->btn_Daily();
        }
        if (!scenes.empty() && game->GameState() == GameState::Won) {
            CoinScreenSeen& seen = scenes.back();
            const CoinRoll* view = nullptr;
            for (const auto& object : world.Objects())
                if (!object->IsDestroyed() && object->Path() == "Canvas/WinPanel/Coins") view = object->GetComponent<CoinRoll>();
            if (view && view->Shown() >= 0) {
                seen.coinsBefore = game->CoinsBefore();
                seen.coinsAfter = game->CoinsBefore() + game->CoinsPaid();
                if (seen.counted.empty() || seen.counted.back() != view->Shown()) seen.counted.push_back(view->Shown());
                seen.gain = ShownText(world, "Canvas/WinPanel/Coins/Gain");
                seen.finalCoinsText = ShownText(world, "Canvas/WinPanel/Coins/Count");
                seen.best = ShownText(world, "Canvas/WinPanel/Card/Best");
            }
        }
        player.BeforeFrame(world);
    };
    {
        engine::Runtime runtime(std::move(options));
        std::string error;
        ASSERT_TRUE(runtime.Start(error)) << error;
        while (recorder.Ended().size() < 2 && runtime.Step()) {
        }
        for (int i = 0; i < 200 && runtime.Step(); ++i) {  // the last win screen's count runs out
        }
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
    ASSERT_EQ(recorder.Ended().size(), 2u);
    ASSERT_EQ(recorder.Ended()[0].outcome, GameState::Won) << "the test wants two wins; pick another seed";
    ASSERT_EQ(recorder.Ended()[1].outcome, GameState::Won);
    ASSERT_GE(scenes.size(), 3u);

    EXPECT_EQ(scenes[0].level, "Level 1");
    EXPECT_EQ(scenes[0].dailyButton, "Daily");
    EXPECT_EQ(scenes[0].note, "");
    EXPECT_EQ(scenes[0].coins, "0");

    const CoinScreenSeen& daily = scenes[1];
    EXPECT_TRUE(daily.daily);
    EXPECT_EQ(daily.level, "Daily level");
    EXPECT_EQ(daily.note, "Mar 10: win for +50 coins");
    EXPECT_EQ(daily.dailyButton, "Levels");
    EXPECT_EQ(recorder.Ended()[0].daily, "2027-03-10");
    EXPECT_EQ(daily.coinsAfter - daily.coinsBefore, recorder.Ended()[0].coins);
    EXPECT_GE(recorder.Ended()[0].coins, 15 + kDailyBonus) << "the day's won try pays the win and the bonus";
    EXPECT_EQ(daily.best, "New best!") << "the day's first play is its best so far";

    const CoinScreenSeen& next = scenes[2];
    EXPECT_FALSE(next.daily) << "Next after the daily level goes back to the levels";
    EXPECT_EQ(next.level, "Level 1");
    EXPECT_EQ(next.coins, std::to_string(daily.coinsAfter));

    for (const CoinScreenSeen* won : {&scenes[1], &scenes[2]}) {
        ASSERT_FALSE(won->counted.empty());
        EXPECT_EQ(won->counted.front(), won->coinsBefore) << "the count starts from the total before the level";
        EXPECT_EQ(won->counted.back(), won->coinsAfter) << "and ends on the total after";
        EXPECT_EQ(won->finalCoinsText, std::to_string(won->coinsAfter));
        EXPECT_EQ(won->gain, "+" + std::to_string(won->coinsAfter - won->coinsBefore));
        EXPECT_GT(won->counted.size(), 3u) << "it rolls through the totals between";
        for (std::size_t i = 1; i < won->counted.size(); ++i)
            EXPECT_GT(won->counted[i], won->counted[i - 1]) << "it only counts up";
    }
}

}  // namespace
