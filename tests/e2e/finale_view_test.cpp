// The finale on the shipped scene, played by the computer player on portrait screens: once its view has
// settled, the runner (standing, jumping and landed) and every landing slot, corners included, stay on
// screen, up to the end of the level; the view never ends on the road past the row. The camera has its
// own field of view back from the shooting view.
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/camera.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay.h"
#include "game/endgame/end_game_area.h"
#include "game/endgame/end_game_slot.h"
#include "game/endgame/finale_camera_framing.h"
#include "game/endgame/player_end_game.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "tests/engine/store/store_fixture.h"

namespace {

using engine::Vector3;

// The parameter is the screen size, width by height, handed to the runtime as its screen.
class FinaleView : public ::testing::TestWithParam<engine::Vector2> {};

// Plays one level and looks at each frame in which the finale has started and the camera framing
// has reached full weight. Frames before that are passed over, so the blend into the view is not
// judged.
TEST_P(FinaleView, TheRunnerAndTheWholeRowOfSlotsStayOnScreenToTheLanding) {
    const test_support::TempDir dir;
    Autoplay player({.skill = 1, .seed = 4});
    engine::RuntimeOptions options;
    options.dataDir = dir.Path().string();
    options.screenSize = GetParam();
    options.maxSeconds = 150;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) { player.BeforeFrame(world); };
    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;

    // On screen means 0 to 1 on both viewport axes and a positive depth; without the depth test a
    // point behind the camera could project into that range and pass. A miss is reported and the
    // run goes on.
    auto onScreen = [](const engine::Camera& camera, Vector3 point, const std::string& what) {
        const Vector3 v = camera.WorldToViewportPoint(point);
        EXPECT_TRUE(v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1)
            << what << " shows at viewport (" << v.x << ", " << v.y << ")";
    };
    int framesChecked = 0, framesAfterWin = 0;
    float ownFieldOfView = 0;  // the camera's, before the shooting view narrows it
    while (runtime.Step() && framesAfterWin < 90) {
        engine::World& world = runtime.GetWorld();
        const engine::Camera* camera = engine::Camera::Main(world);
        ASSERT_NE(camera, nullptr);
        // Zero stands for "not read yet". The value is taken in the first frame, and the later
        // comparison is exact, so the view must be restored to the very same number, not just
        // close to it.
        if (ownFieldOfView == 0) ownFieldOfView = camera->FieldOfView();
        const auto* framing = camera->GetGameObject().GetComponent<FinaleCameraFraming>();
        ASSERT_NE(framing, nullptr) << "the camera frames the finale";
        const PlayerEndGame* finale = PlayerEndGame::Instance.Get();
        const EndGameArea* area = EndGameArea::Instance.Get();
        const GameManager* game = GameManager::Instance.Get();
        // The won frames are counted below this line, so they too must show the settled view.
        if (!finale || !area || !game || !finale->IsEndGameStarted() || framing->Weight() < 1) continue;
        ++framesChecked;
        if (game->GameState() == GameState::Won) ++framesAfterWin;
        EXPECT_EQ(camera->FieldOfView(), ownFieldOfView) << "the shooting view gave the camera its own back";
        const Vector3 feet = finale->GetTransform().Position();
        onScreen(*camera, feet, "the runner's feet");
        onScreen(*camera, feet + Vector3{0, 1.9f, 0}, "the runner's head");
        // Each slot is checked at four corners, 4.5 to either side and 1.9 before and behind its
        // target. A target at x 0, z 50 gives x -4.5 to 4.5 and z 48.1 to 51.9.
        for (const engine::Ref<EndGameSlot>& slot : area->Properties().EndGameSlots) {
            ASSERT_TRUE(slot);
            const Vector3 at = slot->TargetPos();
            const std::string name = slot->GetGameObject().Name();
            for (const Vector3 corner : {Vector3{-4.5f, 0, -1.9f}, Vector3{4.5f, 0, -1.9f}, Vector3{-4.5f, 0, 1.9f},
                                         Vector3{4.5f, 0, 1.9f}})
                onScreen(*camera, at + corner, name + "'s corner");
        }
    }
    // Up to 90 of these frames come after the win, so more than 180 means at least 91 settled
    // frames before it.
    EXPECT_GT(framesChecked, 60 * 3) << "the tapping, the jump and the landing were looked at";
    EXPECT_EQ(framesAfterWin, 90) << "the level was won, and its win screen looked at for a while";
}

INSTANTIATE_TEST_SUITE_P(PortraitScreens, FinaleView,
                         ::testing::Values(engine::Vector2{540, 960}, engine::Vector2{390, 844}, engine::Vector2{360, 640}),
                         [](const ::testing::TestParamInfo<engine::Vector2>& info) {
                             // Cast to whole numbers because test names may not hold a decimal
                             // point; the first case is named 540x960.
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
