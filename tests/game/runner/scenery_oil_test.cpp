/*
 * Lays an oil patch under a standing runner and counts, physics step by physics step, which balls
 * leave the stack. The step that enters the patch plays the slip, and losses begin with the step
 * after it. How many balls go at once depends on removeSingle, and whether the lead ball can go
 * depends on leadIsPlayerView. SetUpLevel has to come first, then LayOil, then the steps, so that
 * entry into the patch happens at a known step.
 */
#include "game/runner/oil_obstacle.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "stack_world.h"

namespace {

using stack_test::Level;

// A standing runner with a body collider, four balls in slots 1..4 over the lead ball, the character
// whose animator shows the slip, and an oil patch that the test lays under the runner's feet.
class OilPatch : public stack_test::StackWorld {
protected:
    void SetUpLevel(bool removeSingle, bool leadIsPlayerView = false) {
        // The flags are set before Load because the scene is built from them. The lead ball in
        // slot 0 and the four filled slots make the five balls that the tests start from.
        Level level;
        level.removeSingle = removeSingle;
        level.leadIsPlayerView = leadIsPlayerView;
        Load(level);
        FillSlots(4);
        Object("Runner").AddComponent<engine::BoxCollider>().Size({1, 2, 1});
        LoadExtra(R"({"name": "Character", "components": [
                        {"type": "Animator"},
                        {"type": "PlayerStandIn", "_animator": "Character"}]})");
        // Something else tagged and inside a patch of its own: it must change nothing.
        LoadExtra(R"({"name": "FarOil", "transform": {"position": [40, 0, 0]},
                      "components": [{"type": "BoxCollider", "_isTrigger": true, "_size": [3, 1, 3]},
                                     {"type": "OilObstacle"}]},
                     {"name": "Crate", "tag": "Ball", "transform": {"position": [40, 0, 0]},
                      "components": [{"type": "SphereCollider", "_radius": 0.5}]})");
        Step();
    }
    void LoadExtra(const std::string& objects) {
        // The objects arrive as a comma-separated list and are wrapped into a scene of their own,
        // which is added to the world already loaded.
        engine::SceneLoadResult loaded = engine::LoadSceneText(_world, "{\"objects\": [" + objects + "]}", "oil.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
    }
    void LayOil() {
        // The patch has no transform, so it lies at the origin, inside the runner's collider, and
        // contact begins with the next step.
        LoadExtra(R"({"name": "Oil", "components": [{"type": "BoxCollider", "_isTrigger": true, "_size": [3, 0.5, 1.5]},
                                                    {"type": "OilObstacle"}]})");
    }
    // One frame of exactly one physics step.
    void Step() { Frame(engine::World::kFixedDeltaTime); }
    int BallsInStack() const {
        int count = 0;
        // Slot 0 is the lead ball. IsFilled adds 1 for a filled slot and 0 for an empty one.
        for (int i = 0; i < 6; ++i) count += Slot(i).IsFilled();
        return count;
    }
};

TEST_F(OilPatch, LosesOneBallPerPhysicsStepInsideTopFirstLeadBallLast) {
    SetUpLevel(true);
    ASSERT_EQ(BallsInStack(), 5);
    stack_test::TraceLog trace;
    LayOil();
    Step();  // the entry step: the slip, no loss yet
    EXPECT_EQ(trace.Take("anim_trigger"), std::vector<std::string>{"Character Fall_IN"});
    EXPECT_EQ(BallsInStack(), 5);

    // expectedTop is both the number of balls left and the index of the slot just emptied. On the
    // first pass 4 balls remain, slot 4 is empty and slot 3 is still filled.
    for (int expectedTop = 4; expectedTop >= 0; --expectedTop) {
        Step();
        EXPECT_EQ(BallsInStack(), expectedTop) << "after " << 4 - expectedTop + 1 << " steps inside";
        EXPECT_FALSE(Slot(expectedTop).IsFilled());
        // The last pass empties slot 0, and there is no slot below it to look at.
        if (expectedTop > 0) {
            EXPECT_TRUE(Slot(expectedTop - 1).IsFilled());
        }
    }
    // One more step inside with an empty stack must neither fail nor play the slip again.
    Step();
    EXPECT_EQ(BallsInStack(), 0);
    EXPECT_TRUE(trace.Take("anim_trigger").empty()) << "the slip plays once, on entry";
}

TEST_F(OilPatch, ThePlayersOwnLeadBallIsNeverKnockedOff) {
    SetUpLevel(true, true);
    LayOil();
    // One entry step and four losses would be enough; the remaining five steps show that the lead
    // ball stays.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(BallsInStack(), 1);
    EXPECT_TRUE(Slot(0).IsFilled()) << "the column keeps what picks loose balls up";
}

TEST_F(OilPatch, WithoutRemoveSingleTheFirstStepCostsEveryBallAboveTheLead) {
    SetUpLevel(false);
    LayOil();
    Step();
    EXPECT_EQ(BallsInStack(), 5);
    // All four balls above the lead go in this single step, from 5 to 1.
    Step();
    EXPECT_EQ(BallsInStack(), 1);
    EXPECT_TRUE(Slot(0).IsFilled());
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(BallsInStack(), 1) << "the lead ball is not lost this way";
}

TEST_F(OilPatch, OutsidePlayTheRunnerSlipsButKeepsItsBalls) {
    SetUpLevel(true);
    // The game is failed before the oil is laid, so the entry itself happens outside play.
    GameManager::Instance->FailedGame();
    stack_test::TraceLog trace;
    LayOil();
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(trace.Take("anim_trigger"), std::vector<std::string>{"Character Fall_IN"});
    EXPECT_EQ(BallsInStack(), 5);
}

TEST_F(OilPatch, BallsStopGoingOnceTheLevelEndsWhileStillInside) {
    SetUpLevel(true);
    LayOil();
    Step();
    Step();
    // The first step is the entry and the next two cost one ball each, which leaves 3 of 5.
    Step();
    ASSERT_EQ(BallsInStack(), 3);
    // The runner has not left the patch, so it is the end of play that stops the losses.
    GameManager::Instance->WonGame();
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(BallsInStack(), 3);
}

}  // namespace
