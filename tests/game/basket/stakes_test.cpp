// A level played for stakes can be lost at the basket, lost or drawn when its shooting phase ends, and
// lost in the finale by the pass rule; the game's tally counts the shots that decide it, and the lose
// screen says what the player saw.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "game/endgame/end_game_area.h"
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
    tally.handedOver = c.onTheirWay;
    EventLog log;
    for (int frame = 0; frame < 120 && ForwardsMovement::Instance->CanMove(); ++frame) Frame();
    ASSERT_FALSE(ForwardsMovement::Instance->CanMove()) << "the runner never reached the area";

    const std::vector<std::string> hud = log.Take({"ui_trigger", "game_state", "haptic"});
    if (c.lost) {
        EXPECT_EQ(GameManager::Instance->GameState(), GameState::Failed);
        EXPECT_EQ(hud, (std::vector<std::string>{"game_state", "ui_trigger OUT", "ui_trigger LOSE",
                                                 "haptic Failure"}));
        EXPECT_FALSE(Player().IsBasketStateStarted());
        // Nothing to shoot, and the character shows it: empty hands under the words.
        EXPECT_FALSE(Get<engine::MeshRenderer>("Runner/Player/HandBall").Enabled());
        EXPECT_EQ(Get<engine::Text>("Canvas/LoseTitle").Value(), "Empty rack");
        EXPECT_EQ(Get<engine::Text>("Canvas/LoseReason").Value(), "No ball reached the rack");
        const float z = Object("Runner").GetTransform().Position().z;
        RunSeconds(0.5f);
        EXPECT_EQ(Object("Runner").GetTransform().Position().z, z);
    } else {
        EXPECT_EQ(GameManager::Instance->GameState(), GameState::Playing);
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

// The phase's two throws: the ball the character arrives holding and the rack's one ball, made as
// asked; then the fetch that finds the rack empty ends the phase.
struct PhaseCase {
    const char* name;
    bool stakes;
    float oneStarShare;  // below 0: a layout without marks
    int made;            // of the two throws
    GameState outcome;   // right when the phase ends
    const char* loseTitle;
    const char* loseReason;
};

class PhaseEnd : public ShootWorld, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(PhaseEnd, APhaseThatDecidedTheLevelGoesStraightToItsOutcome) {
    const PhaseCase& c = GetParam();
    Load({.rackCount = 1, .shotSpares = 2, .stakes = c.stakes, .oneStarShare = c.oneStarShare});
    EnterBasketArea();
    RunSeconds(0.3f);
    Release(c.made > 0);
    AnimationEvent("ShootTheBall");
    FetchNextBall();
    RunSeconds(0.6f);
    Release(c.made > 1);
    AnimationEvent("ShootTheBall");
    EventLog log;
    AnimationEvent("TakeTheBallForIdle");  // the rack is used up: the phase ends
    EXPECT_FALSE(Player().IsBasketStateStarted());
    EXPECT_EQ(GameManager::Instance->GameState(), c.outcome);
    const std::vector<std::string> hud = log.Take({"ui_trigger"});
    const bool over = c.outcome != GameState::Playing;
    // The run goes on only to a finale that can still pass the level; an outcome's screens replace the
    // bar, and a "FillBarOut" behind them would turn the screen back to the run's HUD.
    EXPECT_EQ(ForwardsMovement::Instance->CanMove(), !over);
    EXPECT_EQ(std::count(hud.begin(), hud.end(), "ui_trigger FillBarOut"), over ? 0 : 1);
    if (c.outcome == GameState::Failed) {
        EXPECT_EQ(Get<engine::Text>("Canvas/LoseTitle").Value(), c.loseTitle);
        EXPECT_EQ(Get<engine::Text>("Canvas/LoseReason").Value(), c.loseReason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhaseEnd,
    ::testing::Values(PhaseCase{"no_basket_draws", true, -1, 0, GameState::Draw, "", ""},
                      PhaseCase{"too_few_to_pass", true, 0.6f, 1, GameState::Failed, "Too few baskets",
                                "1 of 2 made, 2 needed for a star"},
                      PhaseCase{"enough_to_pass", true, 0.5f, 1, GameState::Playing, "", ""},
                      PhaseCase{"every_throw_in", true, 1.0f, 2, GameState::Playing, "", ""},
                      PhaseCase{"not_for_stakes", false, 0.6f, 0, GameState::Playing, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// After the landing the score decides: two throws, one in, and a landing on the first of three slots
// score 1 x 2 = 2 of the best 2 x 6 = 12. A first star at a sixth of that (2) passes; at a quarter (3)
// the level is lost with the score and the mark on the lose screen.
class LandingScore : public ShootWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(LandingScore, UnderTheFirstMarkLosesAndAtItWinsWithItsStars) {
    {
        const bool enough = GetParam();
        Load({.rackCount = 1, .shotSpares = 2, .stakes = true, .oneStarShare = enough ? 1.0f / 6 : 0.25f, .landingSlots = 3});
        EnterBasketArea();
        RunSeconds(0.3f);
        Release(true);
        AnimationEvent("ShootTheBall");
        FetchNextBall();
        RunSeconds(0.6f);
        Release(false);
        AnimationEvent("ShootTheBall");
        AnimationEvent("TakeTheBallForIdle");
        ASSERT_EQ(GameManager::Instance->GameState(), GameState::Playing) << "one basket can still pass on the best slot";
        EndGameArea::Instance->TakeTargetPos(0);  // the jump lands on the first slot
        AnimationEvent("FinishShootAnimDone");
        const GameManager& game = *GameManager::Instance;
        if (enough) {
            EXPECT_EQ(game.GameState(), GameState::Won);
            EXPECT_EQ(game.Stars(), 1);
        } else {
            EXPECT_EQ(game.GameState(), GameState::Failed);
            EXPECT_EQ(game.Loss(), LossReason::ShortOfTheMark);
            EXPECT_EQ(Get<engine::Text>("Canvas/LoseTitle").Value(), "Short of a star");
            EXPECT_EQ(Get<engine::Text>("Canvas/LoseReason").Value(), "Score 2, a star needs 3");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, LandingScore, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "at_the_mark" : "under_the_mark"); });

}  // namespace
}  // namespace shoot_test
