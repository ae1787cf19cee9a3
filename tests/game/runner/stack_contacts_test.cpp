/*
 * Drives contacts between stack balls and trigger volumes through physics steps, then reads slots,
 * ball states, tags and traced events to see which reaction ran. A test loads a level, puts balls
 * into slots or leaves them loose, builds a volume far from the road and moves it onto one ball.
 * Obstacles, the finale line, the vacuum machine and the rack are all tried this way, while loose
 * balls are moved or created next to others. In the list from FillSlots, index 0 is the ball of
 * slot 1, so every index is one below its slot number.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/basket/basket_holder.h"
#include "game/basket/basket_holder_ball_pool.h"
#include "stack_world.h"

namespace {

using engine::Vector3;
using stack_test::Json;
using stack_test::Level;
using stack_test::StackWorld;
using stack_test::TraceLog;

// A trigger box tagged `tag`, optionally with one more component; placed off the road until a test
// moves it onto a ball.
engine::GameObject& MakeVolume(engine::World& world, const std::string& name, const std::string& tag, Json extra = nullptr,
                               Json children = Json::array()) {
    Json components = Json::array({Json{{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", Json::array({1, 1, 1})}}});
    // Without an extra component the volume is a bare trigger, told apart by its tag alone.
    if (!extra.is_null()) components.push_back(extra);
    Json scene{{"objects", Json::array({Json{{"name", name},
                                             {"tag", tag},
                                             {"transform", {{"position", Json::array({100, 100, 100})}}},
                                             {"components", components},
                                             {"children", children}}})}};
    engine::SceneLoadResult loaded = engine::LoadSceneText(world, scene.dump(), name + ".json");
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    return *loaded.roots.at(0);
}

// Puts `volume` on `ball` and runs one physics step, so exactly that pair enters.
class Contacts : public StackWorld {
protected:
    // The first step makes the pair enter. The volume then goes back to its parking place and a
    // second step runs, so the overlap has ended before the test continues and a later Touch
    // enters afresh. The ball's position is read at the call, so a ball that has moved is still
    // hit.
    void Touch(engine::GameObject& volume, const StackObject& ball) {
        volume.GetTransform().Position(ball.GetTransform().Position());
        Frame(0.02f);
        volume.GetTransform().Position({100, 100, 100});
        Frame(0.02f);
    }
};

TEST_F(Contacts, ObstacleOnAMiddleBallKnocksOffFromTheTopDownToIt) {
    Load(Level{});
    std::vector<StackObject*> balls = FillSlots(4);
    engine::GameObject& obstacle = MakeVolume(_world, "Rock", "Obstacle");
    TraceLog trace;
    // balls[1] sits in slot 2, so slots 2 to 4 empty and slot 1 keeps its ball. Three balls fall
    // in this one hit, yet a single haptic event is expected.
    Touch(obstacle, *balls[1]);
    EXPECT_TRUE(Slot(1).IsFilled());
    for (int s = 2; s <= 4; ++s) EXPECT_FALSE(Slot(s).IsFilled()) << "slot " << s;
    EXPECT_EQ(trace.Take("haptic"), std::vector<std::string>{"LightImpact"});
}

TEST_F(Contacts, RemoveSingleObstacleCostsTheTopBallWhicheverBallTouched) {
    Level level;
    level.removeSingle = true;
    Load(level);
    std::vector<StackObject*> balls = FillSlots(3);
    engine::GameObject& obstacle = MakeVolume(_world, "Rock", "Obstacle");
    // The touched ball is in slot 1, but in this mode the hit slot does not decide who falls: slot
    // 3, the top one, empties instead.
    Touch(obstacle, *balls[0]);
    EXPECT_EQ(BallInSlot(1), balls[0]) << "the touching ball stays";
    EXPECT_EQ(BallInSlot(2), balls[1]);
    EXPECT_FALSE(Slot(3).IsFilled());
}

TEST_F(Contacts, UncontrolledBallsIgnoreObstacles) {
    Load(Level{});
    engine::GameObject& obstacle = MakeVolume(_world, "Rock", "Obstacle");
    StackObject& loose = MakeBall("Loose", {0, 3, 50});
    // The loose ball must not be moved or retagged by the obstacle. The lead ball in slot 0 gets
    // the same touch and must stay in its slot.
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
    // An offset of 0.6 along z is close enough for the two colliders to overlap. Both balls get
    // the contact, so the add must happen from one side only; a second add would fill slot 4 or
    // raise a second haptic event.
    loose.GetTransform().Position(balls[1]->GetTransform().Position() + Vector3(0, 0, 0.6f));
    Frame(0.02f);
    EXPECT_EQ(BallInSlot(3), &loose);
    EXPECT_FALSE(Slot(4).IsFilled()) << "added once: the loose ball's own handler saw a controlled ball";
    EXPECT_EQ(trace.Take("haptic").size(), 1u);
    // Two stacked balls pushed together: nothing happens.
    balls[0]->GetTransform().LocalPosition({0, 3, 0.6f});
    RunFor(0.1f);
    EXPECT_EQ(BallInSlot(1), balls[0]);
    EXPECT_EQ(BallInSlot(2), balls[1]);
    EXPECT_EQ(BallInSlot(3), &loose);
}

TEST_F(Contacts, TwoLooseBallsTouchingBothJoinTheStack) {
    Load(Level{});
    StackObject& a = MakeBall("A", {20, 3, 20});
    // Created 0.6 apart, the balls overlap from the first step, with no stacked ball near them.
    // Each must end up in a slot of its own, and slot 3 staying empty shows that neither was added
    // twice.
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

// The ball meets two things in turn: first the tagged volume, then a loose ball placed right on
// top of it. The first would knock it off, leave it behind or send it to the rack, the second
// would be picked up, if the state let contacts through.
TEST_P(InertStates, IgnoreEveryContact) {
    Load(Level{});
    std::vector<StackObject*> balls = FillSlots(2);
    StackObject& ball = *balls[1];  // the top ball: a band ride carries it away from the others
    // The state is assigned directly, so the ball is still parented to slot 2 while it is in a
    // state that the game reaches by other routes.
    ball.StackObjectState(GetParam().state);
    StackObject& loose = MakeBall("Loose", {0, 3, 60});
    engine::GameObject& volume = MakeVolume(_world, "Thing", GetParam().tag);
    Touch(volume, ball);
    loose.GetTransform().Position(ball.GetTransform().Position());
    Frame(0.02f);
    EXPECT_EQ(BallInSlot(2), &ball) << "nothing knocked off or left behind";
    EXPECT_EQ(BallInSlot(1), balls[0]);
    EXPECT_FALSE(Slot(3).IsFilled()) << "nothing picked up";
    EXPECT_FALSE(loose.IsControlled());
}

// HolderMain is paired with MoveToBand and not with InBand, because a ball in InBand does react to
// a rack, as the HolderContact tests show.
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
    // The flag goes into the second component of the ball's JSON before loading. If the order of
    // components in that helper changes, the IsPlayerView assertion below stops the test.
    scene["objects"][0]["components"][1]["_isPlayerView"] = true;
    ASSERT_TRUE(engine::LoadSceneText(_world, scene.dump(), "view.json").Ok());
    StackObject& marked = BallAt("ViewBall");
    ASSERT_TRUE(marked.IsPlayerView());
    Controller().AddItem(marked.GetGameObject());
    // The pick-up hop has to finish first, so that the marked ball rests in slot 3 when the line
    // touches it.
    RunFor(0.5f);
    ASSERT_EQ(BallInSlot(3), &marked);

    engine::GameObject& line = MakeVolume(_world, "Line", "EndGameTrigger");
    const Vector3 where = balls[0]->GetTransform().Position();
    Touch(line, *balls[0]);
    Touch(line, marked);
    // Being left behind clears the parent and the slot's own reference but keeps the world
    // position. The ball's link back to the slot survives, so the two links disagree from here on
    // and MySlot alone does not prove that a ball is still stacked.
    EXPECT_EQ(balls[0]->GetTransform().Parent(), nullptr) << "left behind";
    EXPECT_EQ(balls[0]->GetTransform().Position(), where);
    EXPECT_EQ(Slot(1).StackObject(), nullptr);
    EXPECT_EQ(balls[0]->MySlot(), &Slot(1)) << "the ball keeps its slot link and stays controlled";
    EXPECT_TRUE(balls[0]->IsControlled());
    EXPECT_EQ(BallInSlot(3), &marked);
}

TEST_F(Contacts, BandBallRidesForwardEachPhysicsStepAndFiresOnBandPerAssignment) {
    Load(Level{});
    StackObject& ball = MakeBall("Rider", {0, 1, 0});
    TraceLog trace;
    // MoveToBand by itself does not move the ball: after one step it is still at its start.
    ball.StackObjectState(StackObjectState::MoveToBand);
    Frame(0.02f);
    EXPECT_EQ(ball.GetTransform().Position(), Vector3(0, 1, 0));
    ball.StackObjectState(StackObjectState::InBand);
    // Assigning the same state again is not skipped; each assignment sets off OnBand, hence two
    // identical trace lines.
    ball.StackObjectState(StackObjectState::InBand);
    EXPECT_EQ(trace.Take("anim_trigger"), (std::vector<std::string>{"Visual OnBand", "Visual OnBand"}));
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    // Ten steps of 0.02 s at 15 units per second carry the ball 3 units along z.
    EXPECT_NEAR(ball.GetTransform().Position().z, 10 * 0.02f * 15, 1e-4f);
    ball.StackObjectState(StackObjectState::Done);
    const float stopped = ball.GetTransform().Position().z;
    RunFor(0.2f);
    // Exact equality is meant here: Done ends the ride, so not even a small step may follow, and
    // no further trigger is traced.
    EXPECT_EQ(ball.GetTransform().Position().z, stopped);
    EXPECT_TRUE(trace.Take("anim_trigger").empty());
}

// The machine branch picks the ball the stack hands over; what the machine then does with it is its own.
class MachineContact : public Contacts {
protected:
    // Builds a machine volume with four child points, P0 to P3, at height 2 and z from 0 to 3. The
    // component finds them by path from the scene root, so the volume's name must stay "Machine"
    // for the paths to match.
    engine::GameObject& MakeMachine() {
        Json points = Json::array();
        Json paths = Json::array();
        for (int i = 0; i < 4; ++i) {
            // Appended, not "literal" + a temporary string: GCC 12 at -O3 warns falsely on that.
            points.push_back(Json{{"name", std::string("P").append(std::to_string(i))},
                                  {"transform", {{"position", Json::array({0, 2, i})}}}});
            paths.push_back("Machine/P" + std::to_string(i));
        }
        return MakeVolume(_world, "Machine", "BasketVacuumMachine",
                          Json{{"type", "BasketVacuumMachine"}, {"_getItemTransforms", paths}}, points);
    }
};

TEST_F(MachineContact, ABallBelowTheTopSendsTheTopBallInstead) {
    Load(Level{});
    std::vector<StackObject*> balls = FillSlots(3);
    engine::GameObject& machine = MakeMachine();
    TraceLog trace;
    // The touch is on slot 1, yet the ball of slot 3 is handed over. It loses its tag and its
    // slot's reference, while the two balls below stay InGame in their slots.
    Touch(machine, *balls[0]);
    StackObject& top = *balls[2];
    EXPECT_EQ(top.StackObjectState(), StackObjectState::MoveToBand);
    EXPECT_EQ(top.GetGameObject().Tag(), "Untagged");
    EXPECT_FALSE(Slot(3).IsFilled());
    EXPECT_EQ(Slot(3).StackObject(), nullptr);
    EXPECT_EQ(top.MySlot(), &Slot(3)) << "the slot link itself stays";
    EXPECT_EQ(BallInSlot(1), balls[0]);
    EXPECT_EQ(BallInSlot(2), balls[1]);
    EXPECT_EQ(balls[0]->StackObjectState(), StackObjectState::InGame);
    EXPECT_EQ(trace.Take("haptic"), std::vector<std::string>{"LightImpact"});
}

TEST_F(MachineContact, WithEveryBallSlotFilledOnlyTheLastSlotsBallGoes) {
    Level level;
    // Four slots hold the lead ball and three stacked ones, so no slot is free above the top ball.
    // A touch on slot 1 then sends nothing, and only a touch on the ball of slot 3 itself gets
    // through.
    level.slotCount = 4;
    Load(level);
    std::vector<StackObject*> balls = FillSlots(3);
    engine::GameObject& machine = MakeMachine();
    Touch(machine, *balls[0]);
    for (StackObject* ball : balls) EXPECT_EQ(ball->StackObjectState(), StackObjectState::InGame) << "no top ball";
    Touch(machine, *balls[2]);
    EXPECT_EQ(balls[2]->StackObjectState(), StackObjectState::MoveToBand);
    EXPECT_TRUE(Slot(2).IsFilled());
}

// A band ball touching the rack becomes a pool ball laid into the rack, and is itself switched off.
class HolderContact : public Contacts {
protected:
    // The pool and its inactive template are loaded before the rack that draws balls from it. The
    // rack has two places but counts up to 3, so a test can tell a full rack from a reached cap.
    void SetUp() override {
        Load(Level{});
        Json places = Json::array();
        Json placePaths = Json::array();
        for (int i = 0; i < 2; ++i) {
            places.push_back(Json{{"name", "Place" + std::to_string(i)},
                                  {"transform", {{"position", Json::array({i, 0, 0})}}},
                                  {"components", Json::array({Json{{"type", "BasketHolderSlot"}}})}});
            placePaths.push_back("Holder/Place" + std::to_string(i));
        }
        Json pool{{"objects", Json::array({Json{{"name", "RackBall"}, {"active", false}},
                                           Json{{"name", "Pool"},
                                                {"components", Json::array({Json{{"type", "BasketHolderBallPool"},
                                                                                 {"_objectTemplate", "RackBall"}}})}}})}};
        ASSERT_TRUE(engine::LoadSceneText(_world, pool.dump(), "pool.json").Ok());
        _holder = &MakeVolume(_world, "Holder", "HolderMain",
                              Json{{"type", "BasketHolder"},
                                   {"_properties", {{"MaxTotalBallCount", 3}, {"BasketHolderSlots", placePaths}}}},
                              places);
    }
    // Makes a ball as it looks while riding the band: untagged and InBand. It is created far down
    // the road, away from the stack, and was never in a slot.
    StackObject& BandBall(const std::string& name) {
        StackObject& ball = MakeBall(name, {0, 1, 200});
        ball.GetGameObject().Tag("Untagged");
        ball.StackObjectState(StackObjectState::InBand);
        return ball;
    }
    BasketHolder& Holder() const { return *_holder->GetComponent<BasketHolder>(); }

    engine::GameObject* _holder = nullptr;
};

TEST_F(HolderContact, BandBallsFillTheRackThenFlySurplusPoolBallsBackAndCountUpToTheCap) {
    for (int i = 0; i < 4; ++i) {
        StackObject& ball = BandBall("Band" + std::to_string(i));
        Touch(*_holder, ball);
        EXPECT_EQ(ball.StackObjectState(), StackObjectState::Done);
        EXPECT_FALSE(ball.GetGameObject().ActiveSelf());
        // The count runs 1, 2, 3, 3: two balls fill the places, the third still counts although
        // the rack is full, and the fourth meets the cap.
        EXPECT_EQ(Holder().CurrentBallCount(), std::min(i + 1, 3)) << "arrival " << i;
    }
    EXPECT_TRUE(Holder().IsAllSlotFilled());
    // Gives the surplus pool balls time to finish their flight and return before the pool is
    // counted.
    RunFor(0.6f);
    // Two arrivals found the rack full: their pool balls flew to the first place and went back.
    EXPECT_EQ(BasketHolderBallPool::Instance->PooledObjects().size(), 2u);
}

TEST_F(HolderContact, ARackWithoutTheTagOrATaggedObjectWithoutARackDoesNotStopTheBall) {
    // Takes away one condition at a time: here the rack component without the tag, then an object
    // with the tag but no rack. Neither may end the ride, so the ball stays InBand and active, and
    // the rack's count stays 0.
    _holder->Tag("Untagged");
    engine::GameObject& bare = MakeVolume(_world, "Bare", "HolderMain");
    StackObject& ball = BandBall("Band");
    Touch(*_holder, ball);
    Touch(bare, ball);
    EXPECT_EQ(ball.StackObjectState(), StackObjectState::InBand);
    EXPECT_TRUE(ball.GetGameObject().ActiveSelf());
    EXPECT_EQ(Holder().CurrentBallCount(), 0);
}

}  // namespace
