// The shipped scene on portrait screens: with the lead slot at either steering limit and the column
// settled behind it, every ball of the column, edges included, is inside the camera's view.
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/camera.h"
#include "engine/runtime/runtime.h"
#include "game/game_components.h"
#include "game/runner/stack_slot.h"  // ahead of the controller, whose inline helpers need it
#include "game/runner/stack_controller.h"
#include "tests/engine/store/store_fixture.h"

namespace {

constexpr float kBallRadius = 0.5f;

class ColumnOnScreen : public ::testing::TestWithParam<engine::Vector2> {};

TEST_P(ColumnOnScreen, EveryBallStaysInViewAtBothSteeringLimits) {
    const engine::testing::TempDir dir;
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

INSTANTIATE_TEST_SUITE_P(PortraitScreens, ColumnOnScreen,
                         ::testing::Values(engine::Vector2{540, 960}, engine::Vector2{390, 844}),
                         [](const ::testing::TestParamInfo<engine::Vector2>& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
