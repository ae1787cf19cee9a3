/*
 * Drives a small endgame scene frame by frame and checks what a contact with the finish trigger
 * sets off. Either the scene's own runner runs into the volume or a tagged visitor is placed in
 * it. The runner's arrival stops the run and plays the whole finale, a ball only recentres the
 * stack and lights the effects, and another tag does nothing. Results are read from object state
 * and from an EventLog, which has to be open before the contact whose events are wanted.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/runner/forwards_movement.h"
#include "tests/game/endgame/endgame_world.h"

namespace endgame_test {
namespace {

class FinaleTrigger : public EndgameWorld {
protected:
    // A loose object with `tag` far beside the road; Enter moves it into the trigger.
    engine::GameObject& Visitor(const std::string& tag) {
        // The object is parked at x = 50 before it gets its collider, so that creating it causes
        // no contact. The contact then comes at a moment the test picks, through Enter.
        engine::GameObject& visitor = _world.CreateGameObject("Visitor");
        visitor.Tag(tag);
        visitor.GetTransform().Position({50, 0, 2});
        visitor.AddComponent<engine::SphereCollider>();
        return visitor;
    }
    void Enter(engine::GameObject& visitor) {
        visitor.GetTransform().Position({0, 0, 2});
        Frames(2);  // at least one physics step
    }
    bool EffectsOn() const { return Object("Finish/Confetti").ActiveSelf() && Object("Finish/Sparks").ActiveSelf(); }
};

// The events are compared as a whole list, so order and number count, not just presence.
struct ArrivalCase {
    int lastLevel;
    std::vector<std::string> events;
};

std::ostream& operator<<(std::ostream& out, const ArrivalCase& c) { return out << "LastLevel " << c.lastLevel; }

class RunnerArrival : public FinaleTrigger, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(RunnerArrival, StopsTheRunAndStartsTheFinaleInOrder) {
    StoreLastLevel(GetParam().lastLevel);
    Load({});
    GameManager::Instance->StartGame();
    // Opened after StartGame, so that animation triggers fired by the start itself stay out of the
    // compared list.
    EventLog log;

    Frames(20);  // the runner needs about 0.17 s to reach the volume
    // Sampled once the runner has arrived. Another 20 frames must leave z exactly the same, which
    // shows a real stop and not just a slower run.
    const float stoppedAt = Object("Runner").GetTransform().Position().z;
    Frames(20);

    EXPECT_EQ(log.Take({"ui_trigger", "anim_trigger", "tutorial_text"}), GetParam().events);
    EXPECT_FALSE(ForwardsMovement::Instance->CanMove());
    EXPECT_EQ(Object("Runner").GetTransform().Position().z, stoppedAt);
    EXPECT_TRUE(EffectsOn());
    // The stack recentres as its steering stops.
    EXPECT_EQ(Object("Runner/Stack/Lead").GetTransform().LocalPosition().x, 0);
}

// With LastLevel 1 the finale also shows the tutorial text and its panel, between FillBarEndIn and
// FinishIdle_IN. With LastLevel 2 these two events are absent and the rest keeps its order.
INSTANTIATE_TEST_SUITE_P(
    Levels, RunnerArrival,
    ::testing::Values(ArrivalCase{1,
                                  {"anim_trigger Character NullState", "anim_trigger Character IdleAnim",
                                   "ui_trigger FillBarEndIn", "tutorial_text Tap tap to jump high",
                                   "ui_trigger Tutorial_IN", "anim_trigger Character FinishIdle_IN"}},
                      ArrivalCase{2,
                                  {"anim_trigger Character NullState", "anim_trigger Character IdleAnim",
                                   "ui_trigger FillBarEndIn", "anim_trigger Character FinishIdle_IN"}}));

// The runner starts further back so that the ball's contact and the recentring are over before it
// arrives. The test then follows three contacts in turn: ball, runner, second ball.
TEST_F(FinaleTrigger, ABallFirstOnlyStopsTheSteeringAndLightsTheEffectsOnce) {
    Load({.runnerZ = -4});  // about 0.83 s from the volume
    GameManager::Instance->StartGame();
    engine::GameObject& ball = Visitor("Ball");
    EventLog log;

    Enter(ball);
    EXPECT_TRUE(EffectsOn());
    EXPECT_TRUE(ForwardsMovement::Instance->CanMove());
    EXPECT_TRUE(log.Take({"ui_trigger", "anim_trigger"}).empty());
    Frames(30);  // recentring takes 0.35 s
    EXPECT_EQ(Object("Runner/Stack/Lead").GetTransform().LocalPosition().x, 0);

    // Switched off again, the effects stay off when the runner arrives: they light once per trigger.
    Object("Finish/Confetti").SetActive(false);
    // Long enough for the runner to cover the rest of the way to the volume.
    Frames(40);
    EXPECT_FALSE(ForwardsMovement::Instance->CanMove());
    EXPECT_FALSE(Object("Finish/Confetti").ActiveSelf());
    EXPECT_EQ(log.Take({"ui_trigger"}), (std::vector<std::string>{"ui_trigger FillBarEndIn", "ui_trigger Tutorial_IN"}));

    // Once the finale has begun, later contacts do nothing at all.
    engine::GameObject& late = Visitor("Ball");
    // A new object is needed for a new contact, since the first ball still stands in the volume.
    Enter(late);
    EXPECT_TRUE(log.Take({"ui_trigger", "anim_trigger"}).empty());
    EXPECT_FALSE(Object("Finish/Confetti").ActiveSelf());
}

TEST_F(FinaleTrigger, OtherTagsAreIgnored) {
    Load({});
    engine::GameObject& obstacle = Visitor("Obstacle");
    EventLog log;

    Enter(obstacle);
    EXPECT_FALSE(Object("Finish/Confetti").ActiveSelf());
    EXPECT_TRUE(log.Take({"ui_trigger", "anim_trigger"}).empty());
    // The stack starts at x = 1, so the 0 expected in the other tests can only come from
    // recentring.
    EXPECT_EQ(Object("Runner/Stack/Lead").GetTransform().LocalPosition().x, 1);
}

}  // namespace
}  // namespace endgame_test
