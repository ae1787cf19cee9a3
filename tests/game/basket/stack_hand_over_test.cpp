// The stack's hand-overs to the basket's parts: a stack ball touching the vacuum machine sends the top
// ball, and a band ball touching the holder rack becomes a rack ball.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/basket/basket_components.h"
#include "game/basket/basket_holder.h"
#include "game/basket/basket_holder_ball_pool.h"
#include "tests/game/runner/stack_world.h"

namespace {

using stack_test::Json;
using stack_test::Level;
using stack_test::MakeVolume;
using stack_test::TraceLog;

// The runner's contacts with the basket's components registered too.
class Contacts : public stack_test::Contacts {
protected:
    Contacts() { RegisterBasketComponents(); }
};

// The machine branch picks the ball the stack hands over; what the machine then does with it is its own.
class MachineContact : public Contacts {
protected:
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
        EXPECT_EQ(Holder().CurrentBallCount(), std::min(i + 1, 3)) << "arrival " << i;
    }
    EXPECT_TRUE(Holder().IsAllSlotFilled());
    RunFor(0.6f);
    // Two arrivals found the rack full: their pool balls flew to the first place and went back.
    EXPECT_EQ(BasketHolderBallPool::Instance->PooledObjects().size(), 2u);
}

TEST_F(HolderContact, ARackWithoutTheTagOrATaggedObjectWithoutARackDoesNotStopTheBall) {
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
