// The play HUD against the game it shows: the shipped scene played headless through the real engine
// loop by a computer player that misses now and then, with the real store in a fresh folder. Before
// every frame, what the HUD wrote in the last one is compared with the game's own state: the level
// number, the balls the column carries and the rack holds (rolling to each new count), the baskets, the road's progress, a word
// for each ball as it comes down and the finale meter's multiplier; after the run, the words against
// the `shot` events of the trace.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/basket/basket_holder.h"
#include "game/basket/player_view_controller.h"
#include "game/endgame/end_game_area.h"
#include "game/endgame/end_game_trigger.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/hud/hud_view.h"
#include "game/runner/stack_controller.h"
#include "game/save/save_manager.h"
#include "tests/engine/store/store_fixture.h"

namespace {

// Compares the full path of each object in turn and stops at the first live match. The result is
// null when no object matches, and also when the match carries no Text.
const engine::Text* TextAt(engine::World& world, std::string_view path) {
    for (const auto& object : world.Objects())
        if (!object->IsDestroyed() && object->Path() == path) return object->GetComponent<engine::Text>();
    return nullptr;
}

// Searches only under the level being played, so a component of the same type in another layout is
// not picked up. Gives null while no level is chosen, which a negative index stands for.
template <typename T>
T* InLevel(const GameManager& game) {
    if (game.LevelIndex() < 0) return nullptr;
    const engine::GameObject* level = game.Levels()[static_cast<std::size_t>(game.LevelIndex())].Get();
    return level ? level->GetComponentInChildren<T>() : nullptr;
}

// Counting starts at slot 1, so the first entry is never part of the number the chip should show.
// With five slots of which 0, 1, 2 and 4 are filled, the result is 3. Empty references are passed
// over.
int CarriedBalls() {
    const StackController* stack = StackController::Instance.Get();
    int carried = 0;
    if (stack)
        for (std::size_t i = 1; i < stack->StackObjects().size(); ++i)
            if (const StackSlot* slot = stack->StackObjects()[i].Get(); slot && slot->IsFilled()) ++carried;
    return carried;
}

// A counter that rolls: it reads the game's value once that value has held for the roll's time, and
// on the way reads only values between where it was and where it goes.
struct Rolling {
    int value = -1, from = 0;
    float since = 0;
    bool counted = false;
    int passedThrough = 0;  // jumps of more than one shown through a value between

    // A fault in words, or empty.
    std::string Check(int now, const std::string& shown, float time) {
        if (now != value) {
            from = value < 0 ? now : ShownOr(shown, now);
            value = now;
            since = time;
            counted = false;
        }
        const int reads = ShownOr(shown, -1);
        if (time - since > HudView::kRollSeconds + 0.05f && reads != value)
            return "reads " + shown + " " + std::to_string(time - since) + " s after the game's value became " + std::to_string(value);
        if (reads < std::min(from, value) || reads > std::max(from, value))
            return "reads " + shown + " on its way from " + std::to_string(from) + " to " + std::to_string(value);
        if (std::abs(value - from) > 1 && reads != from && reads != value && !counted) {
            ++passedThrough;
            counted = true;
        }
        return {};
    }
    static int ShownOr(const std::string& shown, int otherwise) {
        try {
            return std::stoi(shown);
        } catch (...) {
            return otherwise;
        }
    }
};

// These pointers belong to one scene's canvas, so they are looked up again whenever the HUD
// changes.
struct Texts {
    const engine::Text *level = nullptr, *balls = nullptr, *score = nullptr, *slot = nullptr;
    const engine::Image* progress = nullptr;
};

TEST(PlayHud, ShowsTheGameAsItIsPlayedAndAWordForEveryShotAsItComesDown) {
    const test_support::TempDir dir;
    const std::string tracePath = (dir.Path() / "trace.jsonl").string();
    Autoplay player({.skill = 0.7f, .seed = 6});
    LevelRecorder recorder;
    std::vector<std::string> faults;
    std::vector<ShotWord> words;  // every word popped, in order
    std::vector<std::string> meterAtEnd;  // the meter's multiplier when each level that reached the finale ended
    int runFrames = 0, shootingFrames = 0, finaleFrames = 0, perfect = 0, nice = 0, miss = 0;
    int wordsSeen = 0, rolled = 0;
    engine::Ref<HudView> hudSeen;
    Texts texts;
    float lastProgress = 0;
    Rolling ballCounter;
    bool wasPlaying = false;
    std::string lastMeter;

    engine::RuntimeOptions options;
    options.seed = 3;
    options.dataDir = (dir.Path() / "data").string();
    options.tracePath = tracePath;
    options.screenSize = {540, 960};
    options.maxSeconds = 3 * 400.0;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) {
        recorder.Observe(world);
        auto fault = [&](const std::string& what) {
            if (faults.size() < 20) faults.push_back("at " + std::to_string(world.TimeSinceLevelLoad()) + " s: " + what);
        };
        const GameManager* game = GameManager::Instance.Get();
        CanvasController* canvas = CanvasController::Instance.Get();
        HudView* hud = canvas ? canvas->GetComponent<HudView>() : nullptr;
        if (!game || !hud) return player.BeforeFrame(world);
        if (hud != hudSeen.Get()) {  // a new scene: a new HUD counting from nothing
            hudSeen = hud;
            wordsSeen = 0;
            lastProgress = 0;
            ballCounter = {};
            texts = {TextAt(world, "Canvas/HudPanel/Hud/TopLeft/Level"), TextAt(world, "Canvas/HudPanel/Hud/TopLeft/Balls/Count"),
                     TextAt(world, "Canvas/HudPanel/Hud/TopLeft/Score"), TextAt(world, "Canvas/FinalePanel/Bar/Slot"), nullptr};
            for (const auto& object : world.Objects())
                if (object->Path() == "Canvas/HudPanel/Hud/TopCentre/Progress/Fill") texts.progress = object->GetComponent<engine::Image>();
            ASSERT_TRUE(texts.level && texts.balls && texts.score && texts.slot && texts.progress);
        }
        const bool playing = game->GameState() == GameState::Playing;
        if (wasPlaying && !playing) rolled += ballCounter.passedThrough;
        if (wasPlaying && !playing && !lastMeter.empty()) meterAtEnd.push_back(lastMeter);
        if (!playing) lastMeter.clear();
        wasPlaying = playing;

        // Words: one as each thrown ball comes down, never ahead of it.
        for (; wordsSeen < hud->WordsShown(); ++wordsSeen) words.push_back(hud->LastWord());
        if (playing && hud->WordsShown() != game->Tally().landed)
            fault(std::to_string(hud->WordsShown()) + " words for " + std::to_string(game->Tally().landed) + " balls down");
        if (!playing) return player.BeforeFrame(world);

        const PlayerViewController* character = PlayerViewController::Instance.Get();
        const EndGameTrigger* finish = InLevel<EndGameTrigger>(*game);
        const bool shooting = character && character->IsBasketStateStarted();
        const bool finale = finish && finish->IsEndGameStarted();
        const std::string level = "Level " + std::to_string(SaveManager::Instance->GameSaveState.LastLevel());
        if (texts.level->Value() != level && world.FrameCount() > 1) fault("the level chip reads \"" + texts.level->Value() + "\", not " + level);
        const std::string baskets = "Baskets " + std::to_string(hud->Baskets());
        if (hud->WordsShown() > 0 && texts.score->Value() != baskets) fault("the score reads \"" + texts.score->Value() + "\"");

        if (shooting) {
            ++shootingFrames;
            const BasketHolder* holder = InLevel<BasketHolder>(*game);
            const int rack = holder ? std::max(0, holder->CurrentBallCount()) : -1;
            if (const std::string f = ballCounter.Check(rack, texts.balls->Value(), world.TimeSinceLevelLoad()); !f.empty())
                fault("the ball chip (the rack's) " + f);
        } else if (finale) {
            ++finaleFrames;
            const EndGameArea* area = EndGameArea::Instance.Get();
            const int slot = EndGameArea::SlotIndexFor(canvas->CanvasFillScreenEndGame().FillAmount(),
                                                       static_cast<int>(area->Properties().EndGameSlots.size()));
            if (texts.slot->Value() != EndGameArea::SlotLabel(slot))
                fault("the meter reads " + texts.slot->Value() + " at the fill of slot " + EndGameArea::SlotLabel(slot));
            lastMeter = texts.slot->Value();
        } else if (game->Tally().shots == 0) {
            ++runFrames;
            if (const std::string f = ballCounter.Check(CarriedBalls(), texts.balls->Value(), world.TimeSinceLevelLoad()); !f.empty())
                fault("the ball chip (the column's) " + f);
            const float progress = texts.progress->FillAmount();
            if (progress + 1e-4f < lastProgress) fault("the road's progress went back to " + std::to_string(progress));
            lastProgress = progress;
        }
        if (shooting && lastProgress < 0.95f) fault("the shooting began with the road's progress at " + std::to_string(lastProgress));
        player.BeforeFrame(world);
    };
    std::string error;
    {
        engine::Runtime runtime(std::move(options));
        ASSERT_TRUE(runtime.Start(error)) << error;
        while (recorder.Ended().size() < 3 && runtime.Step()) {
        }
    }
    ASSERT_EQ(recorder.Ended().size(), 3u);
    for (const std::string& f : faults) ADD_FAILURE() << f;
    EXPECT_GT(runFrames, 3 * 300);
    EXPECT_GT(shootingFrames, 3 * 300);
    EXPECT_GT(finaleFrames, 120);
    EXPECT_GT(rolled, 0) << "no jump of the ball counter rolled through the numbers between";

    // The words follow the shots of the trace: a miss for a failed release, a basket word otherwise.
    std::vector<bool> shots;
    std::ifstream trace(tracePath);
    for (std::string line; std::getline(trace, line);) {
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event.at("event") == "shot") shots.push_back(event.at("success").get<bool>());
    }
    ASSERT_EQ(words.size(), shots.size());
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(words[i] == ShotWord::Miss, !shots[i]) << "shot " << i;
        perfect += words[i] == ShotWord::Perfect;
        nice += words[i] == ShotWord::Nice;
        miss += words[i] == ShotWord::Miss;
    }
    EXPECT_GT(perfect, 0);
    EXPECT_GT(nice, 0);
    EXPECT_GT(miss, 0);

    // The baskets counted are the game's, and the meter's last reading is the slot landed on.
    std::size_t finales = 0;
    for (const LevelReport& report : recorder.Ended()) {
        if (report.slotLabel.empty()) continue;
        ASSERT_LT(finales, meterAtEnd.size());
        EXPECT_EQ(meterAtEnd[finales++], report.slotLabel) << DescribeLevel(report);
    }
    EXPECT_GT(finales, 0u);
}

TEST(PlayHud, AMadeShotNearTheTargetsCentreIsPerfect) {
    struct Case {
        bool made;
        float gap, threshold;
        ShotWord word;
    };
    // The cases sit on either side of a third of the threshold. For 0.1 that is about 0.0333, so
    // 0.033 is Perfect and 0.034 is Nice; for 0.035 it is about 0.0117, between 0.01 and 0.02. A
    // gap equal to the threshold is still Nice, and a failed shot is a Miss even with no gap at
    // all.
    const Case cases[] = {
        {false, 0.0f, 0.1f, ShotWord::Miss},     {false, 0.5f, 0.1f, ShotWord::Miss},
        {true, 0.0f, 0.1f, ShotWord::Perfect},   {true, 0.033f, 0.1f, ShotWord::Perfect},
        {true, 0.034f, 0.1f, ShotWord::Nice},    {true, 0.1f, 0.1f, ShotWord::Nice},
        {true, 0.01f, 0.035f, ShotWord::Perfect}, {true, 0.02f, 0.035f, ShotWord::Nice},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HudView::JudgeWord(c.made, c.gap, c.threshold), c.word) << c.made << " " << c.gap << " " << c.threshold;
    EXPECT_EQ(HudView::WordText(ShotWord::Perfect), "Perfect!");
    EXPECT_EQ(HudView::WordText(ShotWord::Nice), "Nice");
    EXPECT_EQ(HudView::WordText(ShotWord::Miss), "Miss");
}

}  // namespace
