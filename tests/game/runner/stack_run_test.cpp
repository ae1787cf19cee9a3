// Whole-run behaviour of the stack on a moving runner: real physics contacts and a scripted finger.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "stack_world.h"

namespace {

using engine::Vector3;
using stack_test::Level;
using stack_test::StackWorld;

// A ball counts as stacked only if it is controlled and its direct parent carries a StackSlot. The
// parent pointer is tested before it is followed, so a ball at the scene root gives false.
bool IsStacked(const StackObject& ball) {
    const engine::Transform* parent = ball.GetTransform().Parent();
    return ball.IsControlled() && parent && parent->GetGameObject().GetComponent<StackSlot>();
}

class Run : public StackWorld {
protected:
    // The lead ball starts at z = 2 and touches a ball of the same 0.5 radius one unit early, so
    // at 6 units/s the contact at z = 15 comes after (14 - 2) / 6 = 2 s. The obstacle at z = 45
    // lies beyond the three loose balls, so they are stacked before it is reached.
    Level RunLevel() {
        Level level;
        level.forwardSpeed = 6;
        level.movementSpeed = 20;
        level.followSpeed = 10;
        level.clampX = 7;
        level.removeSingle = true;
        level.looseBalls = {{0, 3, 15}, {0, 3, 20}, {0, 3, 25}};
        level.obstacles = {{0, 3, 45}};
        return level;
    }
    void LoadRun(const Level& level) {
        Load(level);
        // The balls are looked up by path while they are still scene roots. The pointers are kept
        // because a stacked ball sits under a slot and no longer has that path.
        for (std::size_t i = 0; i < level.looseBalls.size(); ++i) _loose.push_back(&BallAt("Loose" + std::to_string(i)));
    }
    StackObject& Loose(int i) const { return *_loose.at(static_cast<std::size_t>(i)); }
    float LeadBallX() const { return Slot(0).GetTransform().Position().x; }
    // One frame of a held finger pushing the lead slot towards world X `x`.
    void SteerTowards(float x) {
        // One frame moves the lead slot by at most 20 / 60 = 0.33, less than the 0.4 width of the
        // dead band, so a step cannot jump across it and back. Inside the band the finger stays
        // held without moving.
        const float gap = x - LeadBallX();
        DragBy(gap > 0.2f ? 1.0f : (gap < -0.2f ? -1.0f : 0.0f), 0);
    }

    std::vector<StackObject*> _loose;
};

TEST_F(Run, LooseBallsOnTheRoadFillTheFirstFreeSlotsInTurn) {
    LoadRun(RunLevel());
    // The runner reaches the first ball after about two seconds; the other two follow.
    for (int i = 0; i < 3; ++i) {
        while (!Loose(i).IsControlled() && _world.Time() < 10) Frame();
        // The wait above is bounded by world time, so a missed pick-up ends here as a failure
        // instead of an endless loop.
        ASSERT_TRUE(Loose(i).IsControlled()) << "ball " << i;
        EXPECT_EQ(Loose(i).MySlot(), &Slot(i + 1)) << "ball " << i;
        EXPECT_EQ(Slot(i + 1).StackObject(), &Loose(i));
        for (int s = i + 2; s < 6; ++s) EXPECT_FALSE(Slot(s).IsFilled()) << "added once, slot " << s;
    }
    // The hop has to finish first, because the comparison with the resting place is exact.
    RunFor(0.3f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Loose(i).GetTransform().LocalPosition(), Vector3(0, 3, 0)) << "ball " << i << " hopped into place";
    EXPECT_TRUE(Slot(0).IsFilled()) << "an untagged lead ball is never taken in";
}

TEST_F(Run, ObstacleKnocksBallsAheadWhereTheyLandAndAreCollectedAgain) {
    LoadRun(RunLevel());
    while (!Loose(2).IsControlled() && _world.Time() < 10) Frame();
    ASSERT_TRUE(Loose(2).IsControlled());

    // Through the obstacle: each stacked ball that touches it costs the top ball.
    float knockedFrom[3] = {0, 0, 0};
    bool flying[3] = {false, false, false};
    while (_world.Time() < 20) {
        float before[3];
        // Positions are read before the frame, since a ball may already have moved on by the time
        // its lost control is noticed.
        for (int i = 0; i < 3; ++i) before[i] = Loose(i).GetTransform().Position().z;
        Frame();
        // The flag latches the first frame without control, so later frames of the flight do not
        // overwrite the starting point.
        for (int i = 0; i < 3; ++i)
            if (!flying[i] && !Loose(i).IsControlled()) flying[i] = true, knockedFrom[i] = before[i];
        if (flying[0] && flying[1] && flying[2]) break;
    }
    ASSERT_TRUE(flying[0] && flying[1] && flying[2]);
    for (int s = 1; s < 6; ++s) EXPECT_FALSE(Slot(s).IsFilled()) << "slot " << s;
    EXPECT_TRUE(Slot(0).IsFilled()) << "the uncontrolled lead ball ignores the obstacle";

    RunFor(1.1f);
    for (int i = 0; i < 3; ++i) {
        const StackObject& ball = Loose(i);
        const Vector3 landed = ball.GetTransform().Position();
        // Knocked within the frame after `before` was read, so up to one physics step further on.
        EXPECT_GE(landed.z - knockedFrom[i], 10.0f - 1e-3f) << "ball " << i;
        // The added 6 * 0.02 = 0.12 is the distance the runner covers in one physics step.
        EXPECT_LE(landed.z - knockedFrom[i], 14.0f + 6 * 0.02f + 1e-3f) << "ball " << i;
        EXPECT_NEAR(landed.y, 3.0f, 1e-4f);
        // Six is inside the level's clamp of 7, so the lead slot can be steered to the X of a
        // landed ball.
        EXPECT_LE(std::abs(landed.x), 6.0f);
        EXPECT_EQ(ball.GetGameObject().Tag(), "Ball");
        EXPECT_TRUE(ball.GetGameObject().GetComponent<engine::Collider>()->Enabled());
        EXPECT_EQ(ball.GetTransform().Parent(), nullptr);
    }

    // Steer the column onto the nearest landed ball: the runner picks it up again.
    int nearest = 0;
    // The runner travels towards +Z, so the smallest z is reached first.
    for (int i = 1; i < 3; ++i)
        if (Loose(i).GetTransform().Position().z < Loose(nearest).GetTransform().Position().z) nearest = i;
    StackObject& target = Loose(nearest);
    PointerDown(540, 900);
    while (!target.IsControlled() && _world.Time() < 30) SteerTowards(target.GetTransform().Position().x);
    PointerUp();
    ASSERT_TRUE(IsStacked(target));
    EXPECT_EQ(target.MySlot(), &Slot(1)) << "the first free slot";
    RunFor(0.3f);
    EXPECT_EQ(target.GetTransform().LocalPosition(), Vector3(0, 3, 0));
}

TEST_F(Run, ATaggedLeadBallTouchingALooseBallJoinsTheStackWithIt) {
    Level level = RunLevel();
    level.leadBallTag = "Ball";
    level.looseBalls = {{0, 3, 15}};
    LoadRun(level);
    // The reference is taken before the run because the ball is expected to leave Slot0, which
    // would change this path.
    StackObject& lead = BallAt("Runner/Stack/Slot0/LeadBall");
    while (!Loose(0).IsControlled() && _world.Time() < 10) Frame();
    ASSERT_TRUE(Loose(0).IsControlled());
    EXPECT_TRUE(IsStacked(lead)) << "the loose ball's own contact sees an uncontrolled ball and hands it over";
    EXPECT_FALSE(Slot(0).IsFilled());
    // Both balls land in slots 1 and 2; which of them takes which slot is left open.
    EXPECT_TRUE(Slot(1).IsFilled());
    EXPECT_TRUE(Slot(2).IsFilled());
}

}  // namespace
