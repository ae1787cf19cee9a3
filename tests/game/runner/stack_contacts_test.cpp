/*
 * Moves trigger volumes and loose balls onto stack balls and checks what the contact handlers do
 * to slots, parents, tags and trace lines. A level has to be loaded before anything else, because
 * the slot helpers go through StackController::Instance. Volumes go through Touch, which holds
 * them on the ball for one 0.02 s step and parks them far away for another, while ball-to-ball
 * contacts are made by placing a loose ball and running a frame. The ball's state and whether it
 * is controlled decide if a contact counts.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "stack_world.h"

namespace {

using engine::Vector3;
using stack_test::Contacts;
using stack_test::Json;
using stack_test::Level;
using stack_test::MakeVolume;
using stack_test::StackWorld;
using stack_test::TraceLog;

// FillSlots starts at slot 1, so balls[1] sits in slot 2: slots 4, 3 and 2 are emptied and slot 1
// stays. The log is created after filling, so the pick-ups' own haptics stay out of it, and three
// lost balls give one haptic.
TEST_F(Contacts, ObstacleOnAMiddleBallKnocksOffFromTheTopDownToIt) {
    Load(Level{});
    std::vector<StackObject*> balls = FillSlots(4);
    engine::GameObject& obstacle = MakeVolume(_world, "Rock", "Obstacle");
    TraceLog trace;
    Touch(obstacle, *balls[1]);
    EXPECT_TRUE(Slot(1).IsFilled());
    for (int s = 2; s <= 4; ++s) EXPECT_FALSE(Slot(s).IsFilled()) << "slot " << s;
    EXPECT_EQ(trace.Take("haptic"), std::vector<std::string>{"LightImpact"});
}

// The ball in slot 1 is touched, yet slot 3 loses its ball, so the touching ball matters here just
// as the trigger.
TEST_F(Contacts, RemoveSingleObstacleCostsTheTopBallWhicheverBallTouched) {
    Level level;
    level.removeSingle = true;
    Load(level);
    std::vector<StackObject*> balls = FillSlots(3);
    engine::GameObject& obstacle = MakeVolume(_world, "Rock", "Obstacle");
    Touch(obstacle, *balls[0]);
    EXPECT_EQ(BallInSlot(1), balls[0]) << "the touching ball stays";
    EXPECT_EQ(BallInSlot(2), balls[1]);
    EXPECT_FALSE(Slot(3).IsFilled());
}

TEST_F(Contacts, UncontrolledBallsIgnoreObstacles) {
    Load(Level{});
    engine::GameObject& obstacle = MakeVolume(_world, "Rock", "Obstacle");
    // A knocked ball would fly off and be tagged "Untagged" at first, so an unchanged position and
    // tag show that no knock began.
    StackObject& loose = MakeBall("Loose", {0, 3, 50});
    Touch(obstacle, loose);
    Touch(obstacle, BallAt("Runner/Stack/Slot0/LeadBall"));
    EXPECT_TRUE(Slot(0).IsFilled());
    EXPECT_EQ(loose.GetTransform().Position(), Vector3(0, 3, 50));
    EXPECT_EQ(loose.GetGameObject().Tag(), "Ball");
}

TEST_F(Contacts, StackBallTouchingALooseBallAddsItOnceAndStackedBallsIgnoreEachOther) {
    Load(Level{});
    std::vector<StackObject*> balls = FillSlots(2);
    StackObject& loose = MakeBall("Loose", {40, 3, 40});
    TraceLog trace;
    // Both spheres have radius 0.5, so centres 0.6 apart overlap. The ball in slot 1 is 1.8 away
    // and does not touch, which leaves one pair in contact.
    loose.GetTransform().Position(balls[1]->GetTransform().Position() + Vector3(0, 0, 0.6f));
    Frame(0.02f);
    EXPECT_EQ(BallInSlot(3), &loose);
    EXPECT_FALSE(Slot(4).IsFilled()) << "added once: the loose ball's own handler saw a controlled ball";
    EXPECT_EQ(trace.Take("haptic").size(), 1u);
    // Two stacked balls pushed together: nothing happens.
    balls[0]->GetTransform().LocalPosition({0, 3, 0.6f});
    // Slots are 1.2 apart, so a local z of 0.6 puts the first ball 0.6 from the second, inside
    // their summed radii of 1.
    RunFor(0.1f);
    EXPECT_EQ(BallInSlot(1), balls[0]);
    EXPECT_EQ(BallInSlot(2), balls[1]);
    EXPECT_EQ(BallInSlot(3), &loose);
}

// Which ball gets which slot is left open; the empty slot 3 shows that neither was added twice.
TEST_F(Contacts, TwoLooseBallsTouchingBothJoinTheStack) {
    Load(Level{});
    StackObject& a = MakeBall("A", {20, 3, 20});
    StackObject& b = MakeBall("B", {20, 3, 20.6f});
    Frame(0.02f);
    EXPECT_TRUE(a.IsControlled());
    EXPECT_TRUE(b.IsControlled());
    EXPECT_TRUE(Slot(1).IsFilled());
    EXPECT_TRUE(Slot(2).IsFilled());
    EXPECT_FALSE(Slot(3).IsFilled());
}

struct InertCase {
    StackObjectState state;
    const char* tag;
};

class InertStates : public Contacts, public ::testing::WithParamInterface<InertCase> {};

// Two contacts are tried in turn on a ball that is still in its slot but no longer InGame: a
// tagged volume, then a loose ball.
TEST_P(InertStates, IgnoreEveryContact) {
    Load(Level{});
    std::vector<StackObject*> balls = FillSlots(2);
    StackObject& ball = *balls[1];  // the top ball: a band ride carries it away from the others
    ball.StackObjectState(GetParam().state);
    StackObject& loose = MakeBall("Loose", {0, 3, 60});
    engine::GameObject& volume = MakeVolume(_world, "Thing", GetParam().tag);
    Touch(volume, ball);
    // The position is read again here because an InBand ball has moved on during Touch's two
    // steps: at 15 units per second, 0.04 s is 0.6 units.
    loose.GetTransform().Position(ball.GetTransform().Position());
    Frame(0.02f);
    EXPECT_EQ(BallInSlot(2), &ball) << "nothing knocked off or left behind";
    EXPECT_EQ(BallInSlot(1), balls[0]);
    EXPECT_FALSE(Slot(3).IsFilled()) << "nothing picked up";
    EXPECT_FALSE(loose.IsControlled());
}

// EndGameTrigger is among the tags because it detaches an InGame ball, so a handler that skipped
// the state check would leave slot 2 empty.
INSTANTIATE_TEST_SUITE_P(Ball, InertStates,
                         ::testing::Values(InertCase{StackObjectState::MoveToBand, "Obstacle"},
                                           InertCase{StackObjectState::Done, "Obstacle"},
                                           InertCase{StackObjectState::Null, "Obstacle"},
                                           InertCase{StackObjectState::Null, "EndGameTrigger"},
                                           InertCase{StackObjectState::InBand, "Obstacle"},
                                           InertCase{StackObjectState::MoveToBand, "HolderMain"}));

TEST_F(Contacts, FinaleLineLeavesBallsBehindButNotThePlayerViewBall) {
    Load(Level{});
    std::vector<StackObject*> balls = FillSlots(2);
    // A ball that stays with the runner is marked so in the scene.
    Json scene{{"objects", Json::array({stack_test::Ball("ViewBall", "ViewBall", "Ball", {0, 3, 70})})}};
    // Index 1 is the StackObject entry, since Ball lists the SphereCollider first; reordering the
    // components there breaks this line.
    scene["objects"][0]["components"][1]["_isPlayerView"] = true;
    ASSERT_TRUE(engine::LoadSceneText(_world, scene.dump(), "view.json").Ok());
    StackObject& marked = BallAt("ViewBall");
    ASSERT_TRUE(marked.IsPlayerView());
    Controller().AddItem(marked.GetGameObject());
    RunFor(0.5f);
    ASSERT_EQ(BallInSlot(3), &marked);

    engine::GameObject& line = MakeVolume(_world, "Line", "EndGameTrigger");
    // The runner stands still in this level, so a ball released in place must keep exactly this
    // world position.
    const Vector3 where = balls[0]->GetTransform().Position();
    Touch(line, *balls[0]);
    Touch(line, marked);
    EXPECT_EQ(balls[0]->GetTransform().Parent(), nullptr) << "left behind";
    EXPECT_EQ(balls[0]->GetTransform().Position(), where);
    // The release is one-sided: the slot forgets the ball while the ball still points to the slot.
    // A knock-off clears both links.
    EXPECT_EQ(Slot(1).StackObject(), nullptr);
    EXPECT_EQ(balls[0]->MySlot(), &Slot(1)) << "the ball keeps its slot link and stays controlled";
    EXPECT_TRUE(balls[0]->IsControlled());
    EXPECT_EQ(BallInSlot(3), &marked);
}

TEST_F(Contacts, BandBallRidesForwardEachPhysicsStepAndFiresOnBandPerAssignment) {
    Load(Level{});
    StackObject& ball = MakeBall("Rider", {0, 1, 0});
    TraceLog trace;
    ball.StackObjectState(StackObjectState::MoveToBand);
    // MoveToBand alone does not move the ball; the ride starts with InBand.
    Frame(0.02f);
    EXPECT_EQ(ball.GetTransform().Position(), Vector3(0, 1, 0));
    ball.StackObjectState(StackObjectState::InBand);
    ball.StackObjectState(StackObjectState::InBand);
    // Assigning the same state again fires the trigger again, so the setter must not return early
    // on an equal value.
    EXPECT_EQ(trace.Take("anim_trigger"), (std::vector<std::string>{"Visual OnBand", "Visual OnBand"}));
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    // Ten steps of 0.02 s at 15 units per second make 3 units from z = 0.
    EXPECT_NEAR(ball.GetTransform().Position().z, 10 * 0.02f * 15, 1e-4f);
    ball.StackObjectState(StackObjectState::Done);
    const float stopped = ball.GetTransform().Position().z;
    RunFor(0.2f);
    EXPECT_EQ(ball.GetTransform().Position().z, stopped);
    EXPECT_TRUE(trace.Take("anim_trigger").empty());
}

}  // namespace
