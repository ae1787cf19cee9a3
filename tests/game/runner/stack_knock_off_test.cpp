/*
 * Checks how balls leave the stack by calling the controller's HitObstacle and BlowAllItems, or by
 * setting a ball's state, without any physics contact. Slots are filled through real pick-ups
 * first, then the call is made and its immediate effects are read before frames are run to see the
 * flight or the shrinking end. A ball's place is recorded three ways, as the slot's link, the
 * ball's link and the transform parent, and removal has to clear them all. Landing points come
 * from the world's random generator, so a second generator with the same seed predicts them.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "stack_world.h"

namespace {

using engine::Vector3;
using stack_test::Level;
using stack_test::StackWorld;

// The lookup is by the base Collider type, which finds the SphereCollider that Ball builds; the
// ball must have a collider, as the result is dereferenced.
bool ColliderOn(const StackObject& ball) { return ball.GetGameObject().GetComponent<engine::Collider>()->Enabled(); }

// With five balls and hitSlot 3, slots 5, 4 and 3 are emptied; with removeSingle set, slot 5 alone
// is.
struct HitCase {
    int balls;         // in slots 1..balls
    int hitSlot;       // the slot whose ball touched the obstacle
    bool removeSingle;
};

class HitObstacleOnSlot : public StackWorld, public ::testing::WithParamInterface<HitCase> {};

// On an unbroken run the balls fly off from the top down to the hit slot (or only the top one), in
// that order: the first knocked ball draws the first landing point.
TEST_P(HitObstacleOnSlot, KnocksOffFromTheTopDown) {
    const HitCase& c = GetParam();
    Level level;
    // Slot 0 holds the lead ball, so five balls leave slot 6 free. That matters because a
    // completely full column has no top ball and loses nothing.
    level.slotCount = 7;
    level.removeSingle = c.removeSingle;
    Load(level);
    std::vector<StackObject*> balls = FillSlots(c.balls);

    const std::uint32_t seed = 77;
    // Seeding comes after the filling, so that random draws made meanwhile cannot shift the
    // sequence that replay has to match.
    _world.Random().Seed(seed);
    engine::Random replay(seed);
    Controller().HitObstacle(&Slot(c.hitSlot));

    // For four balls hit at slot 2 this is 2, so slot 1 is checked as kept and slots 4, 3, 2 as
    // emptied; with removeSingle it is the top slot.
    const int lowestRemoved = c.removeSingle ? c.balls : c.hitSlot;
    for (int s = 1; s < lowestRemoved; ++s) {
        EXPECT_EQ(BallInSlot(s), balls[static_cast<std::size_t>(s - 1)]) << "slot " << s << " keeps its ball";
        EXPECT_EQ(Slot(s).StackObject(), balls[static_cast<std::size_t>(s - 1)]);
    }
    // Filled in knock order, top ball first, and before any frame runs, so these are the points
    // where the flights begin.
    std::vector<Vector3> starts;
    for (int s = c.balls; s >= lowestRemoved; --s) {
        StackObject& ball = *balls[static_cast<std::size_t>(s - 1)];
        EXPECT_FALSE(Slot(s).IsFilled()) << "slot " << s;
        EXPECT_EQ(Slot(s).StackObject(), nullptr);
        EXPECT_EQ(ball.MySlot(), nullptr);
        EXPECT_FALSE(ball.IsControlled());
        EXPECT_EQ(ball.GetTransform().Parent(), nullptr);
        EXPECT_EQ(ball.GetGameObject().Tag(), "Untagged");
        EXPECT_FALSE(ColliderOn(ball));
        starts.push_back(ball.GetTransform().Position());
    }
    RunFor(0.5f);
    for (int s = c.balls; s >= lowestRemoved; --s)
        EXPECT_FALSE(ColliderOn(*balls[static_cast<std::size_t>(s - 1)])) << "collider off for the whole flight";
    // Together with the 0.5 s above this makes 1.1 s, by which time the balls have landed.
    RunFor(0.6f);
    for (int s = c.balls, k = 0; s >= lowestRemoved; --s, ++k) {
        const StackObject& ball = *balls[static_cast<std::size_t>(s - 1)];
        // Two draws per ball, distance before sideways position. Swapping them, or drawing once
        // more, would shift the expected values of the balls that follow.
        const float d = replay.Range(10.0f, 14.0f);
        const float x1 = replay.Range(-6.0f, 6.0f);
        const Vector3 landed = ball.GetTransform().Position();
        EXPECT_NEAR(landed.x, x1, 1e-4f) << "slot " << s;
        EXPECT_NEAR(landed.y, 3.0f, 1e-4f);
        // The distance is added to the ball's own start, while x is an absolute position: from z =
        // 8 with d = 12 and x1 = -2 the ball lands at x = -2, z = 20.
        EXPECT_NEAR(landed.z, starts[static_cast<std::size_t>(k)].z + d, 1e-4f);
        EXPECT_EQ(ball.GetGameObject().Tag(), "Ball") << "collectable again";
        EXPECT_TRUE(ColliderOn(ball));
        EXPECT_FALSE(ball.IsControlled());
    }
}

INSTANTIATE_TEST_SUITE_P(Stack, HitObstacleOnSlot,
                         ::testing::Values(HitCase{5, 1, false}, HitCase{5, 3, false}, HitCase{5, 5, false},
                                           HitCase{4, 2, false}, HitCase{5, 1, true}, HitCase{5, 3, true}));

TEST_F(StackWorld, WithEveryBallSlotFilledThereIsNoTopBallAndNothingFliesOff) {
    Level level;
    // The lead slot plus three ball slots, so FillSlots(3) leaves none free. Neither form of
    // HitObstacle then removes anything, although removeSingle is off.
    level.slotCount = 4;
    Load(level);
    FillSlots(3);
    Controller().HitObstacle(&Slot(2));
    Controller().HitObstacle();
    for (int s = 1; s <= 3; ++s) EXPECT_TRUE(Slot(s).IsFilled()) << "slot " << s;
    EXPECT_TRUE(Slot(0).IsFilled());
}

TEST_F(StackWorld, OilOneBallPerCallFromTheTopTheLeadSlotBallLast) {
    Level level;
    level.removeSingle = true;
    Load(level);
    FillSlots(3);
    // After the first call slots 1 and 2 are still filled, after the third none of the three is;
    // the lead ball outlasts them and takes a fourth call.
    for (int expectedLeft = 2; expectedLeft >= 0; --expectedLeft) {
        Controller().HitObstacle();
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(Slot(s).IsFilled(), s <= expectedLeft) << "slot " << s;
        EXPECT_TRUE(Slot(0).IsFilled());
    }
    Controller().HitObstacle();
    EXPECT_FALSE(Slot(0).IsFilled()) << "with slots 1 and up empty the lead slot's ball is the top ball";
    Controller().HitObstacle();  // nothing left: nothing happens
}

// Without a slot argument the sweep ends at slot 1, so the lead ball survives, unlike in the
// one-ball mode above.
TEST_F(StackWorld, OilWithoutRemoveSingleEmptiesSlotsOneUpAndKeepsTheLeadBall) {
    Load(Level{});
    FillSlots(4);
    Controller().HitObstacle();
    for (int s = 1; s <= 4; ++s) EXPECT_FALSE(Slot(s).IsFilled()) << "slot " << s;
    EXPECT_TRUE(Slot(0).IsFilled());
}

TEST_F(StackWorld, KnockDuringTheHopStopsItWhereItIsAndResetsTheScale) {
    Level level;
    level.removeSingle = true;
    Load(level);
    StackObject& ball = MakeBall("Hopper", {0, 3, 20});
    Controller().AddItem(ball.GetGameObject());
    ball.SetStackObjectScale();
    // At 0.1 s the pulse is still in its 0.15 s rise and the hop has not ended, so the knock
    // interrupts both.
    RunFor(0.1f);
    ASSERT_GT(ball.GetTransform().LocalScale().x, 1.0f);
    Controller().HitObstacle();
    EXPECT_EQ(ball.GetTransform().LocalScale(), Vector3::One());
    const Vector3 knockedAt = ball.GetTransform().Position();
    Frame();
    // Only the fly-off moves it now: forward, never back towards the slot.
    EXPECT_GT(ball.GetTransform().Position().z, knockedAt.z);
    RunFor(1.2f);
    EXPECT_EQ(ball.GetTransform().LocalScale(), Vector3::One()) << "the pulse did not resume";
}

// The blow walks slots last..1, 0.15 s apart, with no wait before the first ball, and skips empty slots.
TEST_F(StackWorld, BlowGoesFromTheTopDownAFewHundredthsApartAndLeavesTheLeadSlot) {
    Level level;
    level.slotCount = 7;
    Load(level);
    std::vector<StackObject*> balls = FillSlots(4);
    StackObject& lead = BallAt("Runner/Stack/Slot0/LeadBall");

    Controller().BlowAllItems();
    // -1 marks a ball not yet seen blown; 0 cannot serve, because the top ball's time is 0.
    std::vector<float> blownAt(4, -1);
    for (float t = 0; t < 1.5f; t += kFrame) {
        // States are sampled before the frame runs, so a ball blown inside the BlowAllItems call
        // itself is recorded at 0. Empty slots 6 and 5 add no wait to that.
        for (std::size_t i = 0; i < 4; ++i)
            if (blownAt[i] < 0 && balls[i]->StackObjectState() == StackObjectState::BlowYourSelf) blownAt[i] = t;
        Frame();
    }
    EXPECT_EQ(blownAt[3], 0.0f) << "the top ball goes at once";
    for (int i = 2; i >= 0; --i) {
        // Sampling once a frame can find a ball late but not early: with frames of 1/60 s a gap
        // lies between 0.15 and about 0.167 s.
        const float gap = blownAt[static_cast<std::size_t>(i)] - blownAt[static_cast<std::size_t>(i + 1)];
        EXPECT_GE(gap, 0.15f - 1e-4f) << "slot " << i + 1;
        EXPECT_LT(gap, 0.15f + kFrame) << "slot " << i + 1;
    }
    for (StackObject* ball : balls) {
        EXPECT_FALSE(ball->GetGameObject().ActiveSelf()) << "shrunk away and deactivated";
        EXPECT_EQ(ball->MySlot(), nullptr);
    }
    for (int s = 1; s <= 4; ++s) {
        EXPECT_FALSE(Slot(s).IsFilled());
        EXPECT_EQ(Slot(s).StackObject(), nullptr);
    }
    EXPECT_EQ(lead.StackObjectState(), StackObjectState::InGame);
    EXPECT_EQ(lead.GetTransform().Parent(), &Slot(0).GetTransform());
    EXPECT_TRUE(lead.GetGameObject().ActiveSelf());
}

TEST_F(StackWorld, BlownBallFreesItsEffectInPlaceAndFreezesItsVisual) {
    Load(Level{});
    StackObject& ball = *FillSlots(1)[0];
    // Both children are looked up beforehand, since the effect stops being a child of the ball
    // once it is blown. Ball creates the effect inactive, so finding it active later proves it was
    // switched on.
    engine::GameObject& effect = ball.GetTransform().Find("Blow")->GetGameObject();
    engine::GameObject& visual = ball.GetTransform().Find("Visual")->GetGameObject();
    const Vector3 where = effect.GetTransform().Position();
    ball.StackObjectState(StackObjectState::BlowYourSelf);
    EXPECT_EQ(effect.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(effect.ActiveSelf());
    EXPECT_EQ(effect.GetTransform().Position(), where);
    EXPECT_FALSE(visual.GetComponent<engine::Animator>()->Enabled());
    // The slot is free as soon as the state is set, while the ball stays active until it has
    // shrunk, between 0.3 and 0.4 s later.
    EXPECT_FALSE(Slot(1).IsFilled());
    RunFor(0.3f);
    EXPECT_TRUE(ball.GetGameObject().ActiveSelf());
    RunFor(0.1f);
    EXPECT_FALSE(ball.GetGameObject().ActiveSelf());
    EXPECT_TRUE(effect.ActiveSelf()) << "the effect is no longer the ball's child";
}

TEST_F(StackWorld, BlowOverAnEmptyColumnEndsAtOnce) {
    Load(Level{});
    Controller().BlowAllItems();
    // Half a second leaves room for several 0.15 s waits, so a delayed step that reached the lead
    // slot would show up.
    RunFor(0.5f);
    EXPECT_TRUE(Slot(0).IsFilled());
    EXPECT_EQ(BallAt("Runner/Stack/Slot0/LeadBall").StackObjectState(), StackObjectState::InGame);
}

}  // namespace
