// Held sideways: the shipped scene played by the computer player on a phone's portrait screen that is
// turned on its side for a while in the run and again with the settings open. While sideways the turn
// screen covers the game, the game stands still and the player's presses do nothing; turned upright
// the run carries on from where it stood and the level is won. The settings panel, open before the
// turn, still holds the game once the phone is upright again.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/flow/game_manager.h"
#include "game/flow/settings_panel.h"
#include "game/flow/turn_phone_screen.h"
#include "game/game_components.h"
#include "game/runner/forwards_movement.h"
#include "tests/engine/store/store_fixture.h"

namespace {

constexpr engine::Vector2 kUpright{390, 844}, kSideways{844, 390};

bool TurnScreenDrawn(engine::World& world) {
    const engine::GameObject* panel = world.FindByPath("TurnCanvas/Panel");
    return panel && panel->ActiveInHierarchy();
}

float RunnerZ() {
    const ForwardsMovement* runner = ForwardsMovement::Instance.Get();
    return runner ? runner->GetTransform().Position().z : 0;
}

TEST(Sideways, TheGameWaitsBehindTheTurnScreenAndCarriesOnUpright) {
    const test_support::TempDir dir;
    Autoplay player({.skill = 1, .seed = 2});
    LevelRecorder recorder;
    // Frames (from the start) during which the phone is held sideways; the settings open before the
    // second turn and close after it.
    constexpr long kFirstTurn = 400, kFirstBack = 520, kSettingsOpen = 700, kSecondTurn = 720, kSecondBack = 800,
                   kSettingsClose = 900;
    long frame = 0;
    float zAtTurn = 0;
    int sidewaysFrames = 0, movedSideways = 0, coveredFrames = 0, runningWhileTurned = 0;
    bool heldAfterTurn = true, movedAfter = false;
    std::string stateAtTurn;

    engine::RuntimeOptions options;
    options.seed = 2;
    options.dataDir = (dir.Path() / "data").string();
    options.screenSize = kUpright;
    options.maxSeconds = 400;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) {
        recorder.Observe(world);
        ++frame;
        const bool sideways = (frame >= kFirstTurn && frame < kFirstBack) || (frame >= kSecondTurn && frame < kSecondBack);
        world.Input().screenSize = sideways ? kSideways : kUpright;
        if (frame == kSettingsOpen) SettingsPanel::Instance->Open();
        if (frame == kSettingsClose) SettingsPanel::Instance->Close();
        if (frame == kFirstTurn) stateAtTurn = GameStateName(GameManager::Instance->GameState());
        if (frame == kFirstTurn + 1) zAtTurn = RunnerZ();  // the turn's own frame still ran
        // The frame after a turn: the turn screen has had its update.
        if (sideways && frame > kFirstTurn && frame != kSecondTurn) {
            ++sidewaysFrames;
            coveredFrames += TurnScreenDrawn(world) && TurnPhoneScreen::Instance->IsShown() ? 1 : 0;
            runningWhileTurned += world.TimeScale() > 0 ? 1 : 0;
            if (frame < kFirstBack && RunnerZ() != zAtTurn) ++movedSideways;
        }
        if (frame > kSecondBack + 1 && frame < kSettingsClose) heldAfterTurn = heldAfterTurn && world.TimeScale() == 0;
        if (frame > kFirstBack + 30 && frame < kSettingsOpen && RunnerZ() > zAtTurn + 1) movedAfter = true;
        // The computer player keeps pressing throughout: what it presses while sideways must not count.
        player.BeforeFrame(world);
    };
    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    while (recorder.Wins() < 1 && runtime.Step()) {
    }
    EXPECT_EQ(stateAtTurn, "Playing") << "the first turn comes in the run";
    EXPECT_EQ(coveredFrames, sidewaysFrames) << "the turn screen covered the game whenever it was sideways";
    EXPECT_GT(sidewaysFrames, 150);
    EXPECT_EQ(runningWhileTurned, 0) << "the game ran on while sideways";
    EXPECT_EQ(movedSideways, 0) << "the runner moved while sideways";
    EXPECT_TRUE(movedAfter) << "the run did not carry on upright";
    EXPECT_TRUE(heldAfterTurn) << "the open settings panel no longer held the game once upright";
    EXPECT_FALSE(TurnScreenDrawn(runtime.GetWorld()));
    EXPECT_EQ(recorder.Wins(), 1);
}

}  // namespace
