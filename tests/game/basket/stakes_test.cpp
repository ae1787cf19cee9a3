// A level played for stakes can be lost at the basket and drawn in the finale; the game's tally counts
// the shots that decide it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/runner/forwards_movement.h"
#include "tests/game/basket/shoot_scene.h"

namespace shoot_test {
namespace {

// One arrival at the basket. `lost` is the expected verdict, and it is true only when the level is
// played for stakes, the rack is empty and no ball is on its way.
struct ArrivalCase {
    const char* name;
    bool stakes;
    int rackCount;
    int onTheirWay;  // balls the machine took that have not reached the rack
    bool lost;
};

class RackAtArrival : public ShootWorld, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(RackAtArrival, NothingToShootLosesOnlyALevelPlayedForStakes) {
    const ArrivalCase& c = GetParam();
    Load({.rackCount = c.rackCount, .stakes = c.stakes});
    GameManager::Instance->StartGame();
    LevelTally& tally = *GameManager::CurrentTally();
    // Set once play has started and before the first frame, so the tally already owes a ball when
    // the runner arrives at an empty rack.
    tally.handedOver = c.onTheirWay;
    // Opened after StartGame, so the exact lists below hold only what the run and the arrival
    // trigger.
    EventLog log;
    // The cap of 120 frames turns a runner who never arrives into a failed assertion instead of an
    // endless loop.
    for (int frame = 0; frame < 120 && ForwardsMovement::Instance->CanMove(); ++frame) Frame();
    ASSERT_FALSE(ForwardsMovement::Instance->CanMove()) << "the runner never reached the area";

    const std::vector<std::string> hud = log.Take({"ui_trigger", "game_state", "haptic"});
    if (c.lost) {
        EXPECT_EQ(GameManager::Instance->GameState(), GameState::Failed);
        EXPECT_EQ(hud, (std::vector<std::string>{"game_state", "ui_trigger OUT", "ui_trigger LOSE",
                                                 "haptic Failure"}));
        EXPECT_FALSE(Player().IsBasketStateStarted());
        // A lost level must also stop the runner for good: half a second later z has to be exactly
        // the same.
        const float z = Object("Runner").GetTransform().Position().z;
        RunSeconds(0.5f);
        EXPECT_EQ(Object("Runner").GetTransform().Position().z, z);
    } else {
        EXPECT_EQ(GameManager::Instance->GameState(), GameState::Playing);
        // No game_state entry is expected here, because arriving with something to shoot leaves
        // the state at Playing.
        EXPECT_EQ(hud, (std::vector<std::string>{"ui_trigger Tutorial_IN", "ui_trigger FillBarIn"}));
        EXPECT_TRUE(Player().IsBasketStateStarted());
    }
}

// Each later row changes one field of empty_rack, which shows that any single change is enough to
// avoid the loss.
INSTANTIATE_TEST_SUITE_P(
    Cases, RackAtArrival,
    ::testing::Values(ArrivalCase{"empty_rack", true, 0, 0, true},
                      ArrivalCase{"a_ball_on_its_way", true, 0, 1, false},
                      ArrivalCase{"one_ball_racked", true, 1, 0, false},
                      ArrivalCase{"not_for_stakes", false, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FinaleCase {
    const char* name;
    bool stakes;
    bool madeOne;
    GameState outcome;
};

class FinaleOutcome : public ShootWorld, public ::testing::WithParamInterface<FinaleCase> {};

TEST_P(FinaleOutcome, TheLastThrowWinsUnlessNoShotWentInForStakes) {
    const FinaleCase& c = GetParam();
    // One ball in the hand and one in the rack give the two throws that the tally is checked for.
    Load({.rackCount = 1, .shotSpares = 2, .stakes = c.stakes});
    GameManager::Instance->StartGame();
    for (int frame = 0; frame < 120 && !Player().IsBasketStateStarted(); ++frame) Frame();
    ASSERT_TRUE(Player().IsBasketStateStarted());
    RunSeconds(0.3f);  // the bar's target settles
    Release(c.madeOne);  // the ball the player arrives holding
    AnimationEvent("ShootTheBall");
    AnimationEvent("TakeTheBallForIdle");  // the first fetch of the phase is skipped
    AnimationEvent("TakeTheBallForIdle");  // the rack's ball flies to the hand
    RunSeconds(1);
    // The second throw misses in all cases, so `made` depends on the first alone.
    Release(false);
    AnimationEvent("ShootTheBall");
    const LevelTally& tally = GameManager::Instance->Tally();
    EXPECT_EQ(tally.shots, 2);
    EXPECT_EQ(tally.made, c.madeOne ? 1 : 0);

    // The tally is checked before this event and the outcome after it, which tells a wrong count
    // from a wrong verdict.
    AnimationEvent("FinishShootAnimDone");
    EXPECT_EQ(GameManager::Instance->GameState(), c.outcome);
}

// A draw needs both stakes and no basket; the other two rows each lift one of these conditions and
// win.
INSTANTIATE_TEST_SUITE_P(Cases, FinaleOutcome,
                         ::testing::Values(FinaleCase{"a_basket", true, true, GameState::Won},
                                           FinaleCase{"no_basket", true, false, GameState::Draw},
                                           FinaleCase{"no_basket_not_for_stakes", false, false, GameState::Won}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shoot_test
