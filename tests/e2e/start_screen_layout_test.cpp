// The shipped start screen on portrait screens: the runner waiting in his ready pose at the bottom
// centre is seen whole, every button of the screen lying clear of him, and the buttons stay on the screen.
#include <algorithm>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/camera.h"
#include "engine/render/animated_pose.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "game/art/runner_figure.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "tests/engine/store/store_fixture.h"
#include "tests/game/art/model_measure.h"

namespace {

using engine::Rect;
using engine::Vector2;

// The comparisons are strict, so boxes that only share an edge do not cover each other:
// (0,0)..(10,10) and (10,0)..(20,10) are clear.
bool Covers(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string PixelBox(const Rect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")..(" + std::to_string(r.max.x) + ", " +
           std::to_string(r.max.y) + ")";
}

class StartScreenLayout : public ::testing::TestWithParam<Vector2> {};

TEST_P(StartScreenLayout, EveryButtonLeavesTheWaitingRunnerInSight) {
    const Vector2 screen = GetParam();
    // Declared before the runtime, so it is destroyed after it and the data folder outlives its
    // user.
    const test_support::TempDir dir;
    engine::RuntimeOptions options;
    options.dataDir = dir.Path().string();
    options.screenSize = screen;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    // No input is given in these thirty frames, so the screen is measured as an untouched game
    // shows it.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(runtime.Step());
    engine::World& world = runtime.GetWorld();
    ASSERT_NE(GameManager::Instance.Get(), nullptr);
    ASSERT_EQ(GameManager::Instance->GameState(), GameState::Null) << "still on the start screen";

    // The drawn figure's box on the screen, in pixels from the bottom left.
    const engine::GameObject* character = world.FindByPath("Runner/Character");
    const engine::Camera* camera = engine::Camera::Main(world);
    ASSERT_TRUE(character && camera);
    model_measure::Parts body;
    BuildFigure(FigureFor(*character), ShownRunnerLook(), body);
    // The animated offsets go into the matrix, so the box follows the pose as drawn, not the bare
    // transform.
    const engine::render::Mat4 shown = engine::render::ShownModel(engine::AnimatedOffsetsOf(world), character->GetTransform());
    // Starts inside out, so the first vertex replaces both corners. With no vertices it would stay
    // that way and fail the on-screen check below.
    Rect runner{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}};
    model_measure::EachVertex(body.parts, [&](engine::Vector3 p) {
        const engine::Vector3 view = camera->WorldToViewportPoint(shown.TransformPoint(p));
        // Viewport fractions become pixels: x = 0.5 on a 540 wide screen is 270.
        const Vector2 pixel{view.x * screen.x, view.y * screen.y};
        runner.min = {std::min(runner.min.x, pixel.x), std::min(runner.min.y, pixel.y)};
        runner.max = {std::max(runner.max.x, pixel.x), std::max(runner.max.y, pixel.y)};
    });
    // Fatal, and ahead of the buttons: a runner box off the screen would overlap none of them, and
    // the loop would pass without proving anything.
    ASSERT_TRUE(Rect({0, 0}, screen).Contains(runner.min) && Rect({0, 0}, screen).Contains(runner.max))
        << "the runner is on the screen: " << PixelBox(runner);

    int buttons = 0;
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        // rfind from position 0 matches only a prefix. The trailing slash keeps out the panel
        // itself and takes what lies below it at any depth.
        if (object->Path().rfind("Runner/Character/StartPanel/", 0) != 0) continue;
        const engine::Button* button = object->GetComponent<engine::Button>();
        const engine::UIElement* element = object->GetComponent<engine::UIElement>();
        if (!button || !element || !element->GetCanvas()) continue;
        ++buttons;
        const Rect canvasRect = element->CanvasRect();
        // Both corners go from canvas units to screen pixels, the space of the runner's box, so
        // the two can be compared.
        const Rect drawn{element->GetCanvas()->CanvasToScreen(canvasRect.min, screen),
                         element->GetCanvas()->CanvasToScreen(canvasRect.max, screen)};
        // Not fatal, so one run reports every misplaced button.
        EXPECT_TRUE(Rect({0, 0}, screen).Contains(drawn.min) && Rect({0, 0}, screen).Contains(drawn.max))
            << object->Path() << " at " << PixelBox(drawn) << " leaves the screen";
        EXPECT_FALSE(Covers(drawn, runner)) << object->Path() << " at " << PixelBox(drawn) << " covers the runner at "
                                             << PixelBox(runner);
    }
    // An exact count, since a renamed panel or a hidden button would otherwise leave the loop with
    // less to check and still pass.
    EXPECT_EQ(buttons, 3) << "tap to play, the daily level's and the locker's";
}

INSTANTIATE_TEST_SUITE_P(PortraitScreens, StartScreenLayout,
                         ::testing::Values(Vector2{540, 960}, Vector2{390, 844}),
                         [](const ::testing::TestParamInfo<Vector2>& info) {
                             // Test names may hold only letters, digits and underscores. The cast
                             // to int gives "540x960", where a float would print as "540.000000"
                             // with a dot.
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
