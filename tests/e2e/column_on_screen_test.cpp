// The shipped scene on portrait screens: with the lead slot at either steering limit and the column
// settled behind it, every ball of the column, edges included, is inside the camera's view; and while
// the runner runs, the lead ball is drawn wholly above his head, not around it.
#include <algorithm>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/physics/camera.h"
#include "engine/render/animated_pose.h"
#include "engine/runtime/runtime.h"
#include "game/art/runner_figure.h"
#include "game/autoplay/autoplay.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/runner/stack_slot.h"  // ahead of the controller, whose inline helpers need it
#include "game/runner/stack_controller.h"
#include "tests/engine/store/store_fixture.h"
#include "tests/game/art/model_measure.h"

namespace {

constexpr float kBallRadius = 0.5f;

class ColumnOnScreen : public ::testing::TestWithParam<engine::Vector2> {};

TEST_P(ColumnOnScreen, EveryBallStaysInViewAtBothSteeringLimits) {
    const test_support::TempDir dir;
    engine::RuntimeOptions options;
    options.dataDir = dir.Path().string();
    options.screenSize = GetParam();
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    ASSERT_TRUE(runtime.Step());
    ASSERT_TRUE(runtime.Step());  // the camera has taken its offset to the runner

    const engine::Camera* camera = engine::Camera::Main(runtime.GetWorld());
    StackController* stack = StackController::Instance.Get();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(stack, nullptr);
    const ClampVal& limits = stack->Properties().MovementClamps.X;
    const engine::Vector3 ballSpot = stack->Properties().ObjectsLocalPosition;
    ASSERT_GT(stack->StackObjects().size(), 2u);
    for (const float limit : {limits.Min, limits.Max}) {
        for (const engine::Ref<StackSlot>& slot : stack->StackObjects()) {
            engine::Transform& t = slot->GetTransform();
            const engine::Vector3 local = t.LocalPosition();
            t.LocalPosition({limit, local.y, local.z});  // the column settled on its lead slot
            const engine::Vector3 ball = t.Position() + ballSpot;
            t.LocalPosition(local);
            for (const engine::Vector3 edge : {ball + engine::Vector3{-kBallRadius, 0, 0}, ball + engine::Vector3{kBallRadius, 0, 0},
                                               ball + engine::Vector3{0, -kBallRadius, 0}, ball + engine::Vector3{0, kBallRadius, 0}}) {
                const engine::Vector3 view = camera->WorldToViewportPoint(edge);
                EXPECT_GT(view.z, 0) << slot->GetGameObject().Name() << " at " << limit;
                EXPECT_TRUE(view.x >= 0 && view.x <= 1 && view.y >= 0 && view.y <= 1)
                    << slot->GetGameObject().Name() << " at X " << limit << ": the ball's edge shows at viewport (" << view.x
                    << ", " << view.y << ")";
            }
        }
    }
}

// The viewport heights a set of drawn parts spans, under `base`.
struct Span {
    float low = std::numeric_limits<float>::max(), high = -std::numeric_limits<float>::max();
};

Span SpanOf(const engine::Camera& camera, const engine::render::Mat4& base, const std::vector<engine::render::ModelPart>& parts) {
    Span span;
    model_measure::EachVertex(parts, [&](engine::Vector3 p) {
        const float y = camera.WorldToViewportPoint(base.TransformPoint(p)).y;
        span.low = std::min(span.low, y);
        span.high = std::max(span.high, y);
    });
    return span;
}

// The run as the computer player plays it, over a second of running (a whole stride and a whole bounce
// of the ball): the lead ball, as drawn and moved onto the runner's lane (where it would hide his head
// the most), lies on the screen wholly above the drawn head, so it reads as the first ball of the column
// ahead of him, not as a ball on his head.
TEST_P(ColumnOnScreen, TheLeadBallShowsAboveTheRunnersHeadNotAroundIt) {
    const test_support::TempDir dir;
    Autoplay player({.skill = 1, .seed = 3});
    engine::RuntimeOptions options;
    options.dataDir = dir.Path().string();
    options.screenSize = GetParam();
    options.maxSeconds = 30;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) { player.BeforeFrame(world); };
    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;

    int framesChecked = 0;
    float closest = std::numeric_limits<float>::max();
    while (framesChecked < 60 && runtime.Step()) {
        engine::World& world = runtime.GetWorld();
        const GameManager* game = GameManager::Instance.Get();
        const engine::GameObject* character = world.FindByPath("Runner/Character");
        const engine::GameObject* ball = world.FindByPath("Runner/Stack/Slot0/LeadBall/Visual");
        const engine::Camera* camera = engine::Camera::Main(world);
        ASSERT_TRUE(character && ball && camera);
        if (!game || game->GameState() != GameState::Playing) continue;
        const auto* animator = character->GetComponent<engine::Animator>();
        if (!animator || !animator->IsInState("Run")) continue;
        const FigureInput figure = FigureFor(*character);
        ++framesChecked;

        const engine::AnimatedOffsets* offsets = engine::AnimatedOffsetsOf(world);
        model_measure::Parts body;
        BuildFigure(figure, ShownRunnerLook(), body);
        std::vector<engine::render::ModelPart> head;
        for (const engine::render::ModelPart& part : body.parts)
            if (part.shape == engine::render::UnitShape::Sphere) head.push_back(part);
        ASSERT_FALSE(head.empty()) << "the figure has a head";
        const Span headSpan = SpanOf(*camera, engine::render::ShownModel(offsets, character->GetTransform()), head);

        engine::render::Mat4 shownBall = engine::render::ShownModel(offsets, ball->GetTransform());
        const float toLane = character->GetTransform().Position().x - shownBall.TransformPoint({}).x;
        const Span ballSpan = SpanOf(*camera, engine::render::Mat4::Translation({toLane, 0, 0}) * shownBall,
                                     {{{}, engine::render::UnitShape::Sphere, {1, 1, 1, 1}}});
        closest = std::min(closest, ballSpan.low - headSpan.high);
        EXPECT_GT(ballSpan.low, headSpan.high) << "frame " << world.FrameCount() << ": the lead ball spans viewport heights "
                                               << ballSpan.low << ".." << ballSpan.high << ", the head "
                                               << headSpan.low << ".." << headSpan.high;
    }
    EXPECT_EQ(framesChecked, 60) << "the runner ran for a second";
    RecordProperty("closest_gap_pixels", std::to_string(closest * GetParam().y));
}

INSTANTIATE_TEST_SUITE_P(PortraitScreens, ColumnOnScreen,
                         ::testing::Values(engine::Vector2{540, 960}, engine::Vector2{390, 844}),
                         [](const ::testing::TestParamInfo<engine::Vector2>& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
