#include <gtest/gtest.h>

#include "game/endgame/end_game_area.h"
#include "tests/game/endgame/endgame_world.h"

namespace endgame_test {
namespace {

class FinaleJump : public EndgameWorld {
protected:
    engine::Vector3 RunnerPosition() const { return Object("Runner").GetTransform().Position(); }
    bool EffectOn(int slot) const { return Object("Slots/Slot" + std::to_string(slot) + "/Effect").ActiveSelf(); }
};

TEST_F(FinaleJump, FliesAnArcOntoTheSlotTheFillChoseThenThrows) {
    LoadIntoFinale({.slots = 5, .startFill = 0.5f, .finale = {{"EndGameTime", 0.25f}}});
    Frames(20);
    EventLog log;
    const engine::Vector3 start = RunnerPosition();

    Finale().Jump();
    EXPECT_EQ(log.Take({"landing_slot"}), (std::vector<std::string>{"landing_slot 2 6X"}));
    EXPECT_EQ(EndGameArea::Instance->LandingSlotIndex(), 2);
    EXPECT_TRUE(EffectOn(0));
    EXPECT_TRUE(EffectOn(1));
    EXPECT_FALSE(EffectOn(2));

    Frames(40);  // 0.625 s: half way in time, past half way in distance (eased)
    const engine::Vector3 mid = RunnerPosition();
    EXPECT_GT(mid.y, 3.0f);  // well up the arc, whose top is 5 above the straight line
    EXPECT_GT(mid.z - start.z, 0.5f * (SlotTarget(2).z - start.z));
    EXPECT_TRUE(log.Take({"anim_trigger"}).empty());

    Frames(40);  // 1.25 s
    EXPECT_EQ(RunnerPosition(), SlotTarget(2));
    EXPECT_EQ(log.Take({"anim_trigger"}), (std::vector<std::string>{"anim_trigger Character FinishShoot"}));
}

TEST_F(FinaleJump, ASecondJumpAndLaterTapsDoNothing) {
    LoadIntoFinale({.slots = 4, .startFill = 1, .finale = {{"EndGameTime", 0.25f}}});
    Frames(20);
    Object("Canvas/Bar1/Fill").GetComponent<engine::Image>()->FillAmount(0);  // would pick the first slot
    EventLog log;
    Finale().Jump();
    ASSERT_EQ(log.Take({"landing_slot"}), (std::vector<std::string>{"landing_slot 0 2X"}));

    Frames(30);
    Object("Canvas/Bar1/Fill").GetComponent<engine::Image>()->FillAmount(1);
    Finale().Jump();  // during the flight
    Tap();
    Frames(60);
    Finale().Jump();  // after the landing
    Frames(90);

    EXPECT_EQ(RunnerPosition(), SlotTarget(0));
    EXPECT_EQ(Fill(), 1.0f);  // the tap added nothing
    // No second landing, and the tap neither zoomed nor vibrated.
    EXPECT_EQ(log.Take({"landing_slot", "haptic", "anim_trigger"}),
              (std::vector<std::string>{"anim_trigger Character FinishShoot"}));
    for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(EffectOn(slot)) << slot;
}

// The jump is raised by the character's clip; it may come before the countdown ends, and then the
// countdown stops too.
TEST_F(FinaleJump, AnEarlyJumpEndsTheTappingPhase) {
    LoadIntoFinale({.slots = 3, .startFill = 0.7f});
    Frames(10);
    Finale().Jump();
    const float left = Finale().Properties().EndGameTime;
    Tap();
    Frames(100);
    EXPECT_EQ(Finale().Properties().EndGameTime, left);
    EXPECT_FLOAT_EQ(Fill(), 0.7f);
    EXPECT_EQ(RunnerPosition(), SlotTarget(2));
}

}  // namespace
}  // namespace endgame_test
