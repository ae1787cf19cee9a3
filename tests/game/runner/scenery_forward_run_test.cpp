/*
 * Checks how a ForwardsMovement component carries its object along z, using small scenes written
 * as JSON and a world advanced frame by frame. Movement needs both the Playing state and the
 * component's own permission flag, and its distance follows the fixed physics steps, not the
 * rendered frames. Tests run one frame after loading before they use the shared Instance, then
 * change the state or flag and compare positions. The rest covers animation triggers, the ball in
 * the hand and a duplicate component.
 */
#include "game/runner/forwards_movement.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/graphics.h"
#include "scenery_world.h"

namespace {

using scenery_test::AnimTriggers;
using scenery_test::SceneryWorld;
using scenery_test::SceneWith;
using scenery_test::StepCounter;

// The text is spliced in right after the type, so it must be empty or begin with a comma. Empty
// leaves the component's default speed.
std::string RunnerScene(const std::string& speedField) {
    return SceneWith(R"({"name": "Runner", "tag": "Player", "transform": {"position": [1, 0, 3]},
                         "components": [{"type": "ForwardsMovement")" + speedField + "}]}");
}

// The first two fields are the input, and moves is the expected result.
struct RunCase {
    GameState state;
    bool canMove;
    bool moves;
};

class ForwardRun : public SceneryWorld, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ForwardRun, CoversSpeedTimesStepOnlyWhilePlayingAndAllowed) {
    const RunCase& c = GetParam();
    Load(RunnerScene(R"(, "_forwardsMovementSpeed": 4)"));
    Frames(1);
    EnterState(c.state);
    ForwardsMovement::Instance->OnlySetCanMove(c.canMove);
    // Added after the first frame, so it counts just the steps of the 60 frames below. The
    // expected distance is built from that count and does not depend on how frames and steps line
    // up.
    auto& steps = Object("Runner").AddComponent<StepCounter>();
    Frames(60);

    const engine::Vector3 position = Object("Runner").GetTransform().Position();
    // Without this floor the cases that stand still would pass even if no physics step ran.
    ASSERT_GE(steps.steps, 49);
    // With 50 counted steps the runner covers 4 * 0.02 * 50 = 4 units and ends at z = 7.
    const float expectedZ = 3 + (c.moves ? 4 * 0.02f * static_cast<float>(steps.steps) : 0);
    EXPECT_NEAR(position.z, expectedZ, 1e-4f);
    EXPECT_EQ(position.x, 1);
    EXPECT_EQ(position.y, 0);
}

INSTANTIATE_TEST_SUITE_P(States, ForwardRun,
                         ::testing::Values(RunCase{GameState::Null, true, false}, RunCase{GameState::Playing, true, true},
                                           RunCase{GameState::Playing, false, false},
                                           RunCase{GameState::Failed, true, false}, RunCase{GameState::Won, true, false},
                                           RunCase{GameState::Draw, true, false}));

TEST_F(SceneryWorld, ForwardRunDistanceDoesNotDependOnTheFrameRate) {
    Load(RunnerScene(""));  // default speed 6
    Frames(1);
    EnterState(GameState::Playing);
    const float startZ = Object("Runner").GetTransform().Position().z;
    Frames(30, 1.0f / 30.0f);
    const float afterSlowFrames = Object("Runner").GetTransform().Position().z;
    Frames(120, 1.0f / 120.0f);
    const float afterFastFrames = Object("Runner").GetTransform().Position().z;
    // One second each: 50 steps of 0.02 s at 6 units per second, give or take a step at the edges.
    EXPECT_NEAR(afterSlowFrames - startZ, 6.0f, 6 * 0.02f + 1e-4f);
    EXPECT_NEAR(afterFastFrames - afterSlowFrames, 6.0f, 6 * 0.02f + 1e-4f);
    // The total is held tighter than either half: a step that slips over the edge of the first
    // second must turn up in the second, giving 100 steps of 0.12 units.
    EXPECT_NEAR(afterFastFrames - startZ, 12.0f, 1e-3f);
}

TEST_F(SceneryWorld, CanMoveSwitchesRunAndIdleAndOnlyEverShowsTheHandBall) {
    Load(RunnerScene(""));
    Frames(1);
    AnimTriggers triggers;
    ForwardsMovement& run = *ForwardsMovement::Instance;
    const auto& handBall = Get<engine::MeshRenderer>("Player/HandBall");

    run.CanMove(false);
    EXPECT_FALSE(run.CanMove());
    EXPECT_FALSE(handBall.Enabled()) << "stopping must not show the ball";
    run.CanMove(true);
    EXPECT_TRUE(run.CanMove());
    EXPECT_TRUE(handBall.Enabled());
    run.CanMove(true);
    run.CanMove(false);
    EXPECT_TRUE(handBall.Enabled()) << "stopping must not hide the ball";
    // OnlySetCanMove changes the flag without playing an animation. The list below therefore has
    // four entries, one for each CanMove call with an argument, including the repeated true.
    run.OnlySetCanMove(true);
    EXPECT_TRUE(run.CanMove());
    run.OnlySetCanMove(false);
    EXPECT_FALSE(run.CanMove());

    EXPECT_EQ(triggers.Take(), (std::vector<std::string>{"Player IdleAnim", "Player RunAnimIn", "Player RunAnimIn",
                                                         "Player IdleAnim"}));
}

TEST_F(SceneryWorld, StoppingTheRunHoldsTheRunnerAndResumingMovesItAgain) {
    Load(RunnerScene(""));
    Frames(1);
    EnterState(GameState::Playing);
    ForwardsMovement::Instance->CanMove(false);
    const float stoppedZ = Object("Runner").GetTransform().Position().z;
    Frames(30);
    EXPECT_EQ(Object("Runner").GetTransform().Position().z, stoppedZ);
    ForwardsMovement::Instance->CanMove(true);
    Frames(30);
    // Thirty frames hold about 25 steps of 0.12 units, so about 3 units are expected and 2.5
    // leaves room for steps at the edges.
    EXPECT_GT(Object("Runner").GetTransform().Position().z, stoppedZ + 2.5f);
}

TEST_F(SceneryWorld, ASecondForwardsMovementRemovesItsOwnObject) {
    Load(SceneWith(R"({"name": "Runner", "components": [{"type": "ForwardsMovement"}]},
                     {"name": "Spare", "components": [{"type": "ForwardsMovement"}]})"));
    Frames(1);
    // The first component keeps Instance. The later one takes its whole object out of the scene,
    // not just itself.
    EXPECT_EQ(ForwardsMovement::Instance.Get(), Object("Runner").GetComponent<ForwardsMovement>());
    EXPECT_EQ(_world.FindByPath("Spare"), nullptr);
}

}  // namespace
