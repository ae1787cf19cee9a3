// The runner as the shipped controller (content/anim/player.json) poses it: the joints follow the clip's
// pose curves, stances keep a held ball at the chest and moves carry it with the hands.
#include <cmath>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/art/game_models.h"
#include "game/art/runner_figure.h"
#include "tests/game/art/model_measure.h"

namespace {

using engine::Vector3;
using namespace model_measure;

// A figure with the shipped controller and a ball half its own unit in its hands.
struct PosedFigure {
    engine::World world;
    engine::GameObject& figure = world.CreateGameObject("Character");
    engine::Animator& animator = figure.AddComponent<engine::Animator>();
    engine::GameObject& ball = world.CreateGameObject("HandBall", &figure.GetTransform());

    PosedFigure() {
        figure.AddComponent<engine::MeshRenderer>().Shape(GameShape(GameModel::Character));
        ball.AddComponent<engine::MeshRenderer>().Shape(GameShape(GameModel::HeldBall));
        ball.GetTransform().LocalScale({0.5f, 0.5f, 0.5f});
        animator.Controller("player.json");
    }
    FigureInput At(const char* state, float normalizedTime) {
        animator.Play(state, 0, normalizedTime);
        animator.Advance(0);
        return FigureFor(figure);
    }
};

TEST(RunnerPose, TheJointsFollowTheClipsCurvesAndAClipWithoutThemStandsAtRest) {
    PosedFigure f;
    ASSERT_NE(f.animator.ControllerData(), nullptr);
    f.animator.Play("Run", 0, 0.25f);
    f.animator.Advance(0);
    const RunnerPose run = PoseOf(f.animator);
    EXPECT_NEAR(run.joints.leftLeg, 40, 0.01f) << "a quarter into the stride";
    EXPECT_NEAR(run.joints.rightLeg, -40, 0.01f);
    EXPECT_NEAR(run.joints.rightArm, 35, 0.01f);
    EXPECT_NEAR(run.joints.lean, 10, 0.01f);
    f.animator.Play("Null");
    f.animator.Advance(0);
    const RunnerPose rest = PoseOf(f.animator);
    for (float joint : {rest.joints.leftArm, rest.joints.rightArm, rest.joints.leftLeg, rest.joints.rightLeg,
                        rest.joints.lean, rest.joints.lift})
        EXPECT_EQ(joint, 0);
    EXPECT_TRUE(rest.stance);
}

// Which clips of the shipped controller are stances: the looping ones (and the one without curves).
TEST(RunnerPose, LoopingClipsAreStancesAndClipsThatPlayOnceAreMoves) {
    PosedFigure f;
    const std::pair<const char*, bool> cases[] = {
        {"Ready", true},  {"Idle", true},        {"Run", true},         {"FinishIdle", true}, {"Victory", true},
        {"Null", true},   {"Shoot", false},      {"Fall", false},       {"FinishJump", false}, {"FinishShoot", false}};
    for (const auto& [state, stance] : cases) EXPECT_EQ(f.At(state, 0.3f).stance, stance) << state;
}

TEST(RunnerFigure, InAStanceBothHandsHoldTheBallAtTheChestInsideTheRunnersLane) {
    PosedFigure f;
    for (const auto& [state, time] : {std::pair{"Idle", 0.3f}, std::pair{"Run", 0.0f}, std::pair{"Run", 0.25f},
                                      std::pair{"Run", 0.75f}, std::pair{"Ready", 0.5f}}) {
        const FigureInput in = f.At(state, time);
        ASSERT_TRUE(in.holdingBall) << state;
        EXPECT_NEAR(in.ballDiameter, 0.5f, 1e-5f);
        const Vector3 ball = HeldBallCentre(in);
        Vector3 left, right;
        HandPositions(in, left, right);
        for (const Vector3& hand : {left, right})
            EXPECT_NEAR((hand - ball).Magnitude(), 0.27f, 0.05f) << "a hand on the ball's side: " << state << " " << time;
        EXPECT_GT(ball.z, 0.3f) << "in front of the body";
        EXPECT_GT(ball.y + 0.25f, 1.35f) << "its top shows over the shoulder from behind";
        EXPECT_LT(ball.y, 1.45f) << "below the head";
        // Ball and figure stay inside the runner's lane, which the red blocks leave free.
        EXPECT_LE(std::fabs(ball.x) + 0.25f, 0.4f);
        Parts figure;
        BuildFigure(in, ShownRunnerLook(), figure);
        const Bounds b = BoundsOf(figure.parts);
        EXPECT_LE(std::max(-b.min.x, b.max.x), 0.4f) << state << " " << time;
        EXPECT_GT(b.max.y, 1.8f) << "head on top";
    }
}

TEST(RunnerFigure, AMoveCarriesTheBallOverTheHeadToShootAndOnTheThrowingPalm) {
    PosedFigure f;
    // The release of the shot: both arms up.
    EXPECT_GT(HeldBallCentre(f.At("Shoot", 0.44f)).y, 1.95f) << "over the head";
    // One arm far ahead of the other: the ball rides on the leading palm.
    FigureInput thrown;
    thrown.stance = false;
    thrown.holdingBall = true;
    thrown.pose.rightArm = 166;
    thrown.pose.leftArm = 30;
    Vector3 left, right;
    HandPositions(thrown, left, right);
    EXPECT_NEAR((HeldBallCentre(thrown) - right).Magnitude(), 0.25f, 0.02f) << "on the throwing palm";
    // Without the ball, a stance's arms follow the clip (the idle clip holds them up, ready to catch).
    f.ball.SetActive(false);
    const FigureInput empty = f.At("Idle", 0.5f);
    EXPECT_FALSE(empty.holdingBall);
    EXPECT_GT(empty.pose.rightArm, 100);
}

// The look dresses the figure: its shirt, shorts and hair colours are the parts' colours, and a number
// puts its digits on the back patch.
TEST(RunnerFigure, TheLooksColoursDressTheFigureAndANumberShowsOnTheBack) {
    RunnerLook look;
    look.shirt = {0.9f, 0.1f, 0.1f, 1};
    look.shorts = {0.1f, 0.8f, 0.1f, 1};
    look.hair = {0.95f, 0.85f, 0.2f, 1};
    auto count = [](const Parts& parts, engine::Color c) {
        int n = 0;
        for (const auto& part : parts.parts) n += part.color == c;
        return n;
    };
    Parts plain;
    BuildFigure({}, look, plain);
    EXPECT_EQ(count(plain, look.shirt), 2) << "the chest and the shoulders";
    EXPECT_EQ(count(plain, look.shorts), 3) << "two legs and the hips";
    EXPECT_EQ(count(plain, look.hair), 1);

    look.number = 7;
    Parts seven;
    BuildFigure({}, look, seven);
    look.number = 88;
    Parts eightyEight;
    BuildFigure({}, look, eightyEight);
    // Seven segments draw an 8, three a 7; they are in the shirt's colour, on the patch.
    EXPECT_EQ(count(seven, look.shirt) - count(plain, look.shirt), 3);
    EXPECT_EQ(count(eightyEight, look.shirt) - count(plain, look.shirt), 14);
    for (const auto& part : eightyEight.parts) {
        if (part.color != look.shirt || part.shape != engine::render::UnitShape::Box) continue;
        const Vector3 c = part.local.TransformPoint({});
        EXPECT_LT(c.z, -0.13f) << "on the back";
        EXPECT_NEAR(c.y, 1.24f, 0.1f) << "on the patch";
    }
}

}  // namespace
