/*
 * Runs the vacuum machine in loaded scenes: balls leave the stack, pass the intake waypoints, arc
 * onto the band and ride on, until the destroyer volume collapses the machine. MachineWorld loads
 * one shared layout for its tests, while the last two tests bring their own scenes. A ball's
 * StackObjectState shows its progress, from InGame through MoveToBand to InBand and, at the rack,
 * Done; BlowYourSelf is the other way out. The timing checks rest on 60 frames a second, a 0.35 s
 * intake, a 0.55 s arc and 0.15 s between blown balls.
 */
#include "game/basket/basket_vacuum_machine.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/basket/basket_holder.h"
#include "game/basket/basket_holder_slot.h"
#include "game/basket/vacuum_destroyer.h"
#include "game/runner/band_handler.h"
#include "game/runner/stack_controller.h"
#include "game/runner/stack_object.h"
#include "game/runner/stack_slot.h"
#include "holder_scene.h"

namespace {

using basket_test::BasketWorld;
using basket_test::TriggerLog;
using engine::GameObject;
using engine::Vector3;

constexpr float kOutletZ = 21;  // the machine at Z 20, its fourth waypoint one unit further
// Balls come down ten units beyond the outlet, at 21 + 10 = 31, and not at the band's own Z of 30.
constexpr float kLandingZ = kOutletZ + 10;

// A machine with five intake waypoints (the fourth is the outlet, higher than the band), a band 4 wide
// across X, a stack of five slots with a lead ball in slot 0 and loose balls, and the destroyer volume
// across the road at Z 40.
const char* const kMachineScene = R"({"objects": [
  {"name": "Machine", "tag": "BasketVacuumMachine", "transform": {"position": [0, 0, 20]},
   "components": [{"type": "Animator"}, {"type": "BoxCollider", "_isTrigger": true, "_size": [2, 2, 2]},
     {"type": "BasketVacuumMachine",
      "_getItemTransforms": ["Machine/In0", "Machine/In1", "Machine/In2", "Machine/Out", "Machine/Lip"],
      "_particleObject": "Machine/Fx"}],
   "children": [
     {"name": "In0", "transform": {"position": [0, 1, -1]}},
     {"name": "In1", "transform": {"position": [0, 2, 0]}},
     {"name": "In2", "transform": {"position": [0, 3, 0.5]}},
     {"name": "Out", "transform": {"position": [0, 3, 1]}},
     {"name": "Lip", "transform": {"position": [0, 2.5, 1.5]}},
     {"name": "Fx"}]},
  {"name": "Band", "transform": {"position": [0, 0.5, 30]}, "components": [
     {"type": "BandHandler", "_targetTransforms": ["Band/Left", "Band/Right"]}],
   "children": [{"name": "Left", "transform": {"position": [-2, 0, 0]}},
                {"name": "Right", "transform": {"position": [2, 0, 0]}}]},
  {"name": "Stack", "transform": {"position": [0, 0, 10]},
   "components": [{"type": "StackController",
     "_stackObjects": ["Stack/Slot0", "Stack/Slot1", "Stack/Slot2", "Stack/Slot3", "Stack/Slot4"]}],
   "children": [
     {"name": "Slot0", "components": [{"type": "StackSlot"}], "children": [
        {"name": "Lead", "tag": "Ball", "components": [{"type": "StackObject", "_propeties": {"StackObjectState": "InGame"}}]}]},
     {"name": "Slot1", "transform": {"position": [0, 0, 1]}, "components": [{"type": "StackSlot"}]},
     {"name": "Slot2", "transform": {"position": [0, 0, 2]}, "components": [{"type": "StackSlot"}]},
     {"name": "Slot3", "transform": {"position": [0, 0, 3]}, "components": [{"type": "StackSlot"}]},
     {"name": "Slot4", "transform": {"position": [0, 0, 4]}, "components": [{"type": "StackSlot"}]}]},
  {"name": "Loose1", "tag": "Ball", "transform": {"position": [0, 0, 11]},
   "components": [{"type": "StackObject", "_propeties": {"StackObjectState": "InGame"}}]},
  {"name": "Loose2", "tag": "Ball", "transform": {"position": [0, 0, 12]},
   "components": [{"type": "StackObject", "_propeties": {"StackObjectState": "InGame"}}]},
  {"name": "Loose3", "tag": "Ball", "transform": {"position": [0, 0, 13]},
   "components": [{"type": "StackObject", "_propeties": {"StackObjectState": "InGame"}}]},
  {"name": "Destroyer", "transform": {"position": [0, 0, 40]},
   "components": [{"type": "BoxCollider", "_isTrigger": true, "_size": [10, 4, 1]},
                  {"type": "VacuumDestroyer", "_myMachine": "Machine"}]},
  {"name": "Runner", "tag": "Player", "transform": {"position": [0, 0, 0]},
   "components": [{"type": "SphereCollider", "_radius": 0.5}]},
  {"name": "Stray", "tag": "Ball", "transform": {"position": [3, 0, 0]},
   "components": [{"type": "SphereCollider", "_radius": 0.5}]}]})";

class MachineWorld : public BasketWorld {
protected:
    void SetUp() override {
        Load(kMachineScene);
        // One frame is run so that the components have started before a test calls them.
        Frame();
    }
    BasketVacuumMachine& Machine() const { return Get<BasketVacuumMachine>("Machine"); }
    // By name: a picked-up ball moves under its slot.
    StackObject& Ball(std::string_view name) const {
        GameObject* ball = _world.Find(name);
        EXPECT_NE(ball, nullptr) << name;
        return *ball->GetComponent<StackObject>();
    }
    // Slots keep their place in the hierarchy, so a path is enough here, unlike for the balls.
    StackSlot& Slot(int index) const { return Get<StackSlot>("Stack/Slot" + std::to_string(index)); }
    // Loose1..Loose3 picked up into slots 1..3.
    void FillStack() {
        // Lead already holds slot 0, so the three balls go into slots 1, 2 and 3 in this order.
        // Slot 4 stays empty, which makes Loose3 in slot 3 the top ball.
        for (const char* loose : {"Loose1", "Loose2", "Loose3"}) StackController::Instance->AddItem(Ball(loose).GetGameObject());
        RunSeconds(0.5f);
    }
    // Until the destroyer has reacted to the runner at `z` (a frame may hold no physics step).
    void MoveRunnerTo(std::string_view object, float z) {
        // X is kept as it was and Y is set to 0, so only the place along the road changes. The
        // object need not be the runner; a test also sends Stray through here.
        engine::Transform& runner = Object(object).GetTransform();
        runner.Position({runner.Position().x, 0, z});
        for (int i = 0; i < 3; ++i) Frame();
    }
};

// What was seen of one ball on the first frame it was in the InBand state. The position must be
// read on that frame, because the band carries the ball on afterwards.
struct Landing {
    bool landed = false;
    Vector3 position;
    int frame = 0;
    bool passedLastWaypoint = false;
};

TEST_F(MachineWorld, BallsTakenInQuickSuccessionFlyIndependentlyOntoTheBand) {
    TriggerLog triggers;
    StackObject* balls[] = {&Ball("Loose1"), &Ball("Loose2")};
    Machine().TakeBallObject(balls[0]);
    // Two frames between the takes put the balls at different points of the intake. A path or
    // timer shared between takes would show up in the landings below.
    Frame();
    Frame();
    Machine().TakeBallObject(balls[1]);
    EXPECT_EQ(Machine().TakesInFlight(), 2);
    EXPECT_EQ(triggers.Take(), (std::vector<std::string>{"anim_trigger Machine TakeBall", "anim_trigger Machine TakeBall"}));
    // No frame has run since the second take, so for that ball the tag and the state must have
    // changed inside the call itself.
    for (StackObject* ball : balls) {
        EXPECT_EQ(ball->GetGameObject().Tag(), "Untagged");
        EXPECT_EQ(ball->StackObjectState(), StackObjectState::MoveToBand);
        EXPECT_EQ(ball->GetTransform().Parent(), nullptr);
    }

    // Lip is the fifth waypoint, after the outlet, at (0, 2.5, 21.5) in the world.
    const Vector3 lastWaypoint = Object("Machine/Lip").GetTransform().Position();
    Landing landings[2];
    // Ninety frames are 1.5 s, enough for the 0.9 s flight of both balls with room to spare.
    for (int frame = 1; frame <= 90; ++frame) {
        Frame();
        for (int i = 0; i < 2; ++i) {
            Landing& landing = landings[i];
            const engine::Transform& ball = balls[i]->GetTransform();
            // Latched on each frame, since the ball is at the waypoint only briefly. The
            // comparison is exact, so the intake has to stop a ball precisely on the point for a
            // frame, not merely pass near it.
            landing.passedLastWaypoint = landing.passedLastWaypoint || ball.Position() == lastWaypoint;
            // Skips a ball still in flight and one already recorded, so a later frame cannot
            // overwrite the landing.
            if (landing.landed || balls[i]->StackObjectState() != StackObjectState::InBand) continue;
            // The whole record is replaced here, so the latched flag has to be passed back in or
            // it would be lost.
            landing = {true, ball.Position(), frame, landing.passedLastWaypoint};
            EXPECT_EQ(ball.Parent(), &Object("Band").GetTransform()) << i;
        }
    }
    for (const Landing& landing : landings) {
        ASSERT_TRUE(landing.landed);
        EXPECT_TRUE(landing.passedLastWaypoint);  // the intake runs through every waypoint first
        EXPECT_NEAR(landing.position.y, 1.15f, 1e-4f);  // fixed height, whatever the outlet and band
        EXPECT_NEAR(landing.position.z, kLandingZ, 1e-4f);
        // The band's two targets are at X -2 and 2, and the landing is drawn between them.
        EXPECT_GE(landing.position.x, -2);
        EXPECT_LE(landing.position.x, 2);
    }
    EXPECT_NE(landings[0].position.x, landings[1].position.x);  // each take draws its own landing X
    // The balls were taken two frames apart and each flight lasts equally long, so they land two
    // frames apart as well.
    EXPECT_EQ(landings[1].frame - landings[0].frame, 2);  // 0.35 s intake + 0.55 s arc each
    // The flight is 0.9 s, or 54 frames, but counting began two frames after the first take, so
    // about 52 is expected for this ball. The tolerance of three frames covers that.
    EXPECT_NEAR(landings[0].frame / 60.0f, 0.35f + 0.55f, 3 / 60.0f);
    EXPECT_EQ(Machine().TakesInFlight(), 0);
    for (StackObject* ball : balls) EXPECT_EQ(ball->GetGameObject().Tag(), "Untagged");  // never tagged back

    const float landedZ = balls[0]->GetTransform().Position().z;
    RunSeconds(0.5f);
    EXPECT_GT(balls[0]->GetTransform().Position().z, landedZ);  // riding the band
}

TEST_F(MachineWorld, OnlyTheTopBallGoesWhicheverStackBallTouchesTheMachine) {
    FillStack();
    StackObject& touching = Ball("Loose1");
    // Confirms that the touching ball is below the top; otherwise the test could not tell the top
    // ball from the touching one.
    ASSERT_EQ(touching.MySlot(), &Slot(1));
    // The contact is delivered by hand to a ball in slot 1, yet the ball that leaves is the one in
    // slot 3.
    touching.OnTriggerEnter(Get<engine::BoxCollider>("Machine"));
    EXPECT_EQ(Ball("Loose3").StackObjectState(), StackObjectState::MoveToBand);
    // The slot is released in the same call, before the ball has flown anywhere. Both the filled
    // flag and the ball reference must be cleared.
    EXPECT_FALSE(Slot(3).IsFilled());
    EXPECT_EQ(Slot(3).StackObject(), nullptr);
    for (int i : {1, 2}) {
        EXPECT_TRUE(Slot(i).IsFilled()) << i;
        EXPECT_EQ(Slot(i).StackObject()->StackObjectState(), StackObjectState::InGame) << i;
    }
    EXPECT_EQ(Machine().TakesInFlight(), 1);
}

TEST_F(MachineWorld, PassingTheDestroyerCollapsesTheMachineAndBlowsTheStackButTheLead) {
    FillStack();
    // Stray stands at X 3, inside the volume's range of -5 to 5, so it does enter and is not
    // ignored merely by missing it.
    MoveRunnerTo("Stray", 40);  // not the runner: ignored
    EXPECT_FALSE(Get<VacuumDestroyer>("Destroyer").IsTriggered());
    EXPECT_EQ(Object("Machine").GetTransform().LocalScale(), Vector3::One());

    engine::Transform& runner = Object("Runner").GetTransform();
    runner.Position({0, 0, 40});
    // Stops on the frame that triggers instead of using MoveRunnerTo, which runs three frames
    // regardless. The checks below measure time from the trigger, and spare frames would eat into
    // the 0.15 s gap.
    for (int i = 0; i < 3 && !Get<VacuumDestroyer>("Destroyer").IsTriggered(); ++i) Frame();
    ASSERT_TRUE(Get<VacuumDestroyer>("Destroyer").IsTriggered());
    EXPECT_FALSE(Object("Machine/Fx").ActiveSelf());
    EXPECT_FALSE(Object("Machine").GetComponent<engine::Animator>()->Enabled());
    // The top ball goes at once, the next ones 0.15 s apart; the lead slot's ball stays.
    EXPECT_EQ(Ball("Loose3").StackObjectState(), StackObjectState::BlowYourSelf);
    EXPECT_EQ(Ball("Loose2").StackObjectState(), StackObjectState::InGame);
    // Times from the trigger: at 0.1 s Loose2 is not yet due, at 0.2 s it has gone but Loose1, due
    // at 0.3 s, has not, and at 0.35 s Loose1 has gone too.
    RunSeconds(0.1f);
    EXPECT_EQ(Ball("Loose2").StackObjectState(), StackObjectState::InGame);
    RunSeconds(0.1f);
    EXPECT_EQ(Ball("Loose2").StackObjectState(), StackObjectState::BlowYourSelf);
    EXPECT_EQ(Ball("Loose1").StackObjectState(), StackObjectState::InGame);
    RunSeconds(0.15f);
    EXPECT_EQ(Ball("Loose1").StackObjectState(), StackObjectState::BlowYourSelf);
    // By now 0.85 s have passed, and the machine's shrinking is over.
    RunSeconds(0.5f);
    EXPECT_EQ(Object("Machine").GetTransform().LocalScale(), Vector3::Zero());
    EXPECT_TRUE(Object("Machine").ActiveSelf());  // shrunk, not removed
    EXPECT_EQ(Ball("Lead").StackObjectState(), StackObjectState::InGame);
    EXPECT_TRUE(Object("Stack/Slot0/Lead").ActiveSelf());

    // A second pass does nothing.
    MoveRunnerTo("Runner", 0);
    // The scale and the effect are put back by hand, so a second collapse would be visible. The
    // runner was moved out to Z 0 first, so that it enters the volume afresh.
    Object("Machine").GetTransform().LocalScale(Vector3::One());
    Object("Machine/Fx").SetActive(true);
    MoveRunnerTo("Runner", 40);
    RunSeconds(0.6f);
    EXPECT_EQ(Object("Machine").GetTransform().LocalScale(), Vector3::One());
    EXPECT_TRUE(Object("Machine/Fx").ActiveSelf());
}

TEST_F(MachineWorld, BallsInFlightStillLandWhenTheMachineCollapses) {
    StackObject& ball = Ball("Loose1");
    Machine().TakeBallObject(&ball);
    // At 0.2 s the ball is still in the 0.35 s intake. The waypoints are children of the machine,
    // so they move as it shrinks while the ball is still following them.
    RunSeconds(0.2f);
    Machine().BlowYourSelf();  // an empty stack: only the machine goes
    // Makes 1.0 s since the take, just past the 0.9 s flight, so the ball has landed but ridden
    // only a little way.
    RunSeconds(0.8f);
    EXPECT_EQ(Object("Machine").GetTransform().LocalScale(), Vector3::Zero());
    EXPECT_EQ(ball.StackObjectState(), StackObjectState::InBand);
    EXPECT_EQ(ball.GetTransform().Parent(), &Object("Band").GetTransform());
    EXPECT_TRUE(Object("Stack/Slot0/Lead").ActiveSelf());
}

// The stack walks into the machine; its one ball is taken, thrown onto the band, rides it into the rack
// and is replaced there by a pool ball, all through real trigger contacts.
TEST_F(BasketWorld, StackBallReachesTheRackThroughMachineAndBand) {
    // This machine has just four waypoints, the fewest it accepts, so the outlet is also the last
    // one. The pool has no children, so the rack's ball has to be a copy of RackBall.
    Load(R"({"objects": [
      {"name": "Machine", "tag": "BasketVacuumMachine", "transform": {"position": [0, 0, 20]},
       "components": [{"type": "Animator"}, {"type": "BoxCollider", "_isTrigger": true, "_size": [2, 6, 2]},
         {"type": "BasketVacuumMachine", "_getItemTransforms": ["Machine/A", "Machine/B", "Machine/C", "Machine/Out"]}],
       "children": [{"name": "A", "transform": {"position": [0, 1, 0]}}, {"name": "B", "transform": {"position": [0, 2, 0]}},
                    {"name": "C", "transform": {"position": [0, 3, 0]}}, {"name": "Out", "transform": {"position": [0, 3, 1]}}]},
      {"name": "Band", "transform": {"position": [0, 1, 30]},
       "components": [{"type": "BandHandler", "_targetTransforms": ["Band/L", "Band/R"]}],
       "children": [{"name": "L", "transform": {"position": [-1, 0, 0]}}, {"name": "R", "transform": {"position": [1, 0, 0]}}]},
      {"name": "Rack", "tag": "HolderMain", "transform": {"position": [0, 1, 36]},
       "components": [{"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                      {"type": "BasketHolder", "_properties": {"BasketHolderSlots": ["Rack/Place0", "Rack/Place1"]}}],
       "children": [{"name": "Place0", "transform": {"position": [-1, 1, 0]}, "components": [{"type": "BasketHolderSlot"}]},
                    {"name": "Place1", "transform": {"position": [1, 1, 0]}, "components": [{"type": "BasketHolderSlot"}]}]},
      {"name": "Pool", "components": [{"type": "BasketHolderBallPool", "_objectTemplate": "RackBall"}]},
      {"name": "RackBall", "active": false},
      {"name": "Stack", "transform": {"position": [0, 0, 14]},
       "components": [{"type": "StackController", "_stackObjects": ["Stack/Slot0", "Stack/Slot1"]}],
       "children": [{"name": "Slot0", "components": [{"type": "StackSlot"}]},
                    {"name": "Slot1", "transform": {"position": [0, 0, 1]}, "components": [{"type": "StackSlot"}]}]},
      {"name": "Carried", "tag": "Ball", "transform": {"position": [0, 0, 15]},
       "components": [{"type": "SphereCollider", "_isTrigger": true, "_radius": 0.4},
                      {"type": "StackObject", "_propeties": {"StackObjectState": "InGame"}}]}]})");
    Frame();
    StackObject& ball = Get<StackObject>("Carried");
    StackController::Instance->AddItem(ball.GetGameObject());
    RunSeconds(0.5f);
    // Slot 0 is empty in this scene, yet the pickup goes to slot 1: the first slot is left to the
    // lead ball.
    ASSERT_TRUE(Get<StackSlot>("Stack/Slot1").IsFilled());

    // Slot 1 is one unit ahead of the stack, so the ball is at (0, -3, 19). With its radius of 0.4
    // it overlaps the machine's volume, which spans Y -3 to 3 and Z 19 to 21.
    Object("Stack").GetTransform().Position({0, -3, 18});  // the carried ball now inside the machine
    RunSeconds(0.1f);
    EXPECT_FALSE(Get<StackSlot>("Stack/Slot1").IsFilled());
    EXPECT_EQ(ball.StackObjectState(), StackObjectState::MoveToBand);
    // About 1.6 s have passed since the move. The flight uses 0.9 s of it, and the rest covers
    // some four units of riding to the rack's volume, which begins at Z 35.5.
    RunSeconds(1.5f);  // intake, arc, and the ride from Z 31 to the rack
    BasketHolder& holder = Get<BasketHolder>("Rack");
    // The ball that rode the band is finished and switched off; what stands in the rack is a
    // different object.
    EXPECT_EQ(ball.StackObjectState(), StackObjectState::Done);
    EXPECT_FALSE(ball.GetGameObject().ActiveSelf());
    EXPECT_EQ(holder.CurrentBallCount(), 1);
    // Fatal, because the next check reads the child of this place and needs one to be there.
    ASSERT_TRUE(Get<BasketHolderSlot>("Rack/Place0").IsFilled());
    EXPECT_EQ(Get<BasketHolderSlot>("Rack/Place0").ChildObject()->Name(), "RackBall");
    EXPECT_FALSE(Get<BasketHolderSlot>("Rack/Place1").IsFilled());
}

TEST_F(BasketWorld, MachineWithoutAnOutletIsReportedAndTakesNothing) {
    // The three entries point at an object that exists, so their number is the only thing
    // reported.
    Load(R"({"objects": [
      {"name": "Short", "components": [{"type": "BasketVacuumMachine", "_getItemTransforms": ["Short", "Short", "Short"]}]},
      {"name": "Loose", "components": [{"type": "StackObject", "_propeties": {"StackObjectState": "InGame"}}]}]})");
    EXPECT_EQ(_log.Take(), (std::vector<test_support::LogLine>{test_support::Error(
                               "BasketVacuumMachine on Short: _getItemTransforms has 3 entries; it needs at least 4 (the fourth is the outlet)")}));
    StackObject& ball = Get<StackObject>("Loose");
    // The refused take leaves the ball as it was: the state is unchanged and no flight is counted,
    // so it stays usable in the stack.
    Get<BasketVacuumMachine>("Short").TakeBallObject(&ball);
    EXPECT_EQ(ball.StackObjectState(), StackObjectState::InGame);
    EXPECT_EQ(Get<BasketVacuumMachine>("Short").TakesInFlight(), 0);
}

}  // namespace
