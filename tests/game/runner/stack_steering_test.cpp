/*
 * Checks how a column of slots moves sideways under a scripted finger, by comparing local X
 * positions after known numbers of frames. While the finger is held, the frame loop moves the lead
 * slot and scales by frame time; once it is up, the lead rests and physics steps of 0.02 s do the
 * trailing. In both cases a trailing slot closes a share of its gap to the value its predecessor
 * has just received. Stopping the controller replaces this with a tween back to the centre. The
 * level has to be loaded before the pointer goes down, because the controller subscribes to the
 * input during the first frame.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "stack_world.h"

namespace {

using stack_test::Level;
using stack_test::StackWorld;

struct DragCase {
    const char* name;
    float dx, dy;
    float expectedShare;  // of MovementSpeed · frame time
};

// StackWorld already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class Drag : public StackWorld, public ::testing::WithParamInterface<DragCase> {};

// Only the direction of the drag counts: its X share times the full speed, whatever its size.
TEST_P(Drag, MovesTheLeadSlotByTheDirectionsSideShare) {
    const DragCase& c = GetParam();
    Level level;
    level.movementSpeed = 9;
    Load(level);
    PointerDown(500, 800);
    // Read after the press, so that only the drag frame is measured.
    const float before = SlotX(0);
    DragBy(c.dx, c.dy);
    // A share of 1 gives 9 / 60 = 0.15 units. The diagonal drag of (30, 40) has length 50, so its
    // share is 30 / 50 = 0.6 and the slot moves 0.09.
    EXPECT_NEAR(SlotX(0) - before, c.expectedShare * 9 * kFrame, 1e-5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Steering, Drag,
                         ::testing::Values(DragCase{"one pixel right", 1, 0, 1}, DragCase{"fast swipe right", 400, 0, 1},
                                           DragCase{"one pixel left", -1, 0, -1}, DragCase{"vertical", 0, 250, 0},
                                           DragCase{"diagonal 3-4", 30, 40, 0.6f}, DragCase{"resting", 0, 0, 0}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "diagonal 3-4" becomes "diagonal_3_4". The results must
                             // also stay distinct.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(StackWorld, SteeringWaitsForPlayingAndTheRunAndTheStacksOwnFlag) {
    Load(Level{});
    PointerDown(500, 800);
    ForwardsMovement::Instance->OnlySetCanMove(false);
    DragBy(50, 0);
    EXPECT_EQ(SlotX(0), 0.0f) << "the run is stopped";
    ForwardsMovement::Instance->OnlySetCanMove(true);
    DragBy(50, 0);
    EXPECT_GT(SlotX(0), 0.0f);

    // One full frame at the default speed of 8 is about 0.133 units. The slot has to be off centre
    // here, or the recentring below would not show as a smaller value.
    const float before = SlotX(0);
    Controller().CanMove(false);
    DragBy(50, 0);
    EXPECT_LT(SlotX(0), before) << "the column recentres instead of following the finger";
    Controller().CanMove(true);
    GameManager::Instance->WonGame();
    const float afterWin = SlotX(0);
    DragBy(50, 0);
    DragBy(50, 0);
    EXPECT_LT(SlotX(0), afterWin) << "only the recentring tween still moves it";
}

TEST_F(StackWorld, LeadSlotStaysInsideTheClampWhileTrailingSlotsAreNeverClamped) {
    Level level;
    // At 30 units/s the lead gains 0.5 per frame and meets the bound of 2 after four drags; the
    // remaining frames press against it.
    level.clampX = 2;
    level.movementSpeed = 30;
    level.followSpeed = 1;
    Load(level);
    // A trailing slot placed far outside the range keeps its place until it closes in step by step.
    Slot(3).GetTransform().LocalPosition({20, 0, Slot(3).GetTransform().LocalPosition().z});
    PointerDown(500, 800);
    float previous3 = SlotX(3);
    for (int i = 0; i < 15; ++i) {
        DragBy(5, 0);
        EXPECT_LE(SlotX(0), 2.0f);
        EXPECT_LT(SlotX(3), previous3) << "frame " << i;
        previous3 = SlotX(3);
    }
    EXPECT_EQ(SlotX(0), 2.0f);
    // With a follow speed of 1 a frame closes 2 / 60, or 1/30, of the gap, so more than half of
    // the initial 20 is left after the loop.
    EXPECT_GT(SlotX(3), 2.5f) << "still outside the range: trailing slots only trail";
}

// With the finger up every physics step lets each slot close the share 2·Δt·speed of its gap to the
// value its predecessor got in the same step.
TEST_F(StackWorld, FingerUpTrailingSlotsFollowTheirPredecessorsEachPhysicsStep) {
    Level level;
    level.followSpeed = 5;  // 2 · 0.02 · 5 = 0.2 of the gap per step
    level.slotCount = 3;
    Load(level);
    Slot(0).GetTransform().LocalPosition({4, 0, 2});
    Frame(0.02f);  // exactly one physics step
    // Slot 1 takes 0.2 of the gap of 4, which is 0.8, and slot 2 takes 0.2 of that new value,
    // which is 0.16. Had slot 2 used the predecessor's old position it would still be at 0.
    EXPECT_NEAR(SlotX(1), 0.8f, 1e-5f);
    EXPECT_NEAR(SlotX(2), 0.16f, 1e-5f);
    EXPECT_EQ(SlotX(0), 4.0f) << "the lead slot rests";
    RunFor(3);
    EXPECT_NEAR(SlotX(2), 4.0f, 1e-3f) << "a resting finger lets the column converge";
}

TEST_F(StackWorld, FollowFactorReachingOneJumpsEveryTrailingSlotOntoTheLead) {
    Level level;
    level.followSpeed = 30;  // 2 · 0.02 · 30 = 1.2, used as 1
    Load(level);
    Slot(0).GetTransform().LocalPosition({3, 0, 2});
    Frame(0.02f);
    // The equality is exact because the factor is capped. An uncapped 1.2 would carry slot 1 past
    // the lead to 3.6.
    for (int i = 1; i < level.slotCount; ++i) EXPECT_EQ(SlotX(i), 3.0f) << "slot " << i;
}

TEST_F(StackWorld, HeldFingerMovesTheColumnInTheFrameLoopAndTrailsByFrameTime) {
    Level level;
    level.followSpeed = 6;  // 2 · (1/60) · 6 = 0.2 per frame while dragging
    level.movementSpeed = 6;
    level.slotCount = 3;
    Load(level);
    PointerDown(500, 800);
    DragBy(1, 0);
    // The lead moves 6 / 60 = 0.1 in this frame, and the slots behind it follow to 0.02 and 0.004.
    const float lead = 6 * kFrame;
    EXPECT_NEAR(SlotX(0), lead, 1e-6f);
    EXPECT_NEAR(SlotX(1), lead * 0.2f, 1e-6f);
    EXPECT_NEAR(SlotX(2), lead * 0.2f * 0.2f, 1e-6f);
}

TEST_F(StackWorld, CanMoveFalseRecentresEverySlotInAThirdOfASecond) {
    Level level;
    level.followSpeed = 30;
    Load(level);
    PointerDown(500, 800);
    // Twenty frames at 8 / 60 bring the lead to about 2.67, short of the default clamp of 5.
    for (int i = 0; i < 20; ++i) DragBy(3, 0);
    PointerUp();
    ASSERT_GT(SlotX(0), 1.0f);
    Controller().CanMove(false);
    RunFor(0.2f);
    // Part way through the tween the slot must still be off centre, which rules out an instant
    // snap to 0.
    EXPECT_GT(SlotX(0), 0.0f);
    RunFor(0.2f);
    for (int i = 0; i < level.slotCount; ++i) EXPECT_EQ(SlotX(i), 0.0f) << "slot " << i;
}

}  // namespace

namespace {

TEST_F(StackWorld, ALaterControllerRemovesItsOwnObjectAndLeavesTheFirstRegistered) {
    Load(stack_test::Level{});
    StackController* first = StackController::Instance.Get();
    const char* second = R"({"objects": [{"name": "SecondStack", "components": [{"type": "StackController"}]}]})";
    ASSERT_TRUE(engine::LoadSceneText(_world, second, "second.json").Ok());
    // A frame is run before the lookups so that the removal of the second object has taken effect.
    Frame();
    EXPECT_EQ(StackController::Instance.Get(), first);
    EXPECT_EQ(_world.FindByPath("SecondStack"), nullptr);
    // The survivor still steers from the one input subscription it made.
    PointerDown(500, 800);
    DragBy(1, 0);
    // A second handler acting on the same drag would show up here as twice 8 / 60.
    EXPECT_NEAR(SlotX(0), 8 * kFrame, 1e-6f);
}

}  // namespace
