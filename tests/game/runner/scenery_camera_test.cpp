/*
 * Builds small scenes with a runner and a camera rig, steps frames and checks where CameraFollower
 * puts the rig, how a shake turns it and what a zoom fires. CameraScene supplies the scene text,
 * and the fixture loads it and advances time. The tests load first and run one frame before they
 * use CameraFollower::Instance. The follow tests then enter the Playing state, because the runner
 * has to move before there is a gap to close.
 */
#include "game/runner/camera_follower.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/runner/forwards_movement.h"
#include "scenery_world.h"

namespace {

using scenery_test::AnimTriggers;
using scenery_test::SceneryWorld;
using scenery_test::SceneWith;

// A runner moving at 6 units per second and a camera rig 5 up and 8 behind it, looking down a little.
std::string CameraScene(const std::string& followSpeed) {
    // followSpeed is pasted directly behind the last field of the CameraFollower object, so it
    // must be empty or start with a comma.
    return SceneWith(R"(
      {"name": "Runner", "tag": "Player", "transform": {"position": [0, 0, 0]},
       "components": [{"type": "ForwardsMovement"}]},
      {"name": "Rig", "transform": {"position": [0, 5, -8], "rotation": [20, 0, 0]},
       "components": [{"type": "Animator"},
                      {"type": "CameraFollower", "_target": "Runner", "_cameraAnimator": "Rig")" +
                     followSpeed + "}]}");
}

void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct FollowCase {
    const char* field;
    // The value left after clamping to 0..1, so a field of 5 is listed here as 1 and a field of -1
    // as 0.
    float share;  // of the remaining distance closed per frame
};

class CameraFollow : public SceneryWorld, public ::testing::WithParamInterface<FollowCase> {};

// Checks each frame against the position just before it, so the expected step follows from the gap
// alone. With a share of 0.25, a gap of 0.12 shrinks by 0.03 in one frame.
TEST_P(CameraFollow, ClosesTheClampedShareOfTheGapAfterTheTargetMoved) {
    Load(CameraScene(GetParam().field));
    Frames(1);
    const engine::Vector3 offset{0, 5, -8};
    // The offset comes from the scene itself: rig at (0, 5, -8) minus runner at the origin. It is
    // read before play starts, while the runner still stands there.
    ExpectNear(CameraFollower::Instance->Offset(), offset, 1e-6f);
    EnterState(GameState::Playing);

    engine::Transform& camera = Object("Rig").GetTransform();
    const engine::Transform& runner = Object("Runner").GetTransform();
    const engine::Quaternion rotation = camera.Rotation();
    for (int frame = 0; frame < 20; ++frame) {
        const engine::Vector3 before = camera.Position();
        Frames(1);
        // Uses the runner's position after the frame, so the camera has to follow the move made in
        // that same frame. Following the previous position would lag by a step and fail with a
        // share of 1.
        const engine::Vector3 desired = runner.Position() + offset;
        ExpectNear(camera.Position(), before + (desired - before) * GetParam().share, 1e-4f);
    }
    // Twenty frames are a third of a second, about 2 units at speed 6. Without this check a runner
    // that stood still would satisfy the loop as well.
    EXPECT_GT(runner.Position().z, 1.5f) << "the target must really have moved";
    EXPECT_EQ(camera.Rotation(), rotation) << "the follow never turns the camera";
}

// The empty field leaves the default speed, which is expected to follow fully. Shares of 0 mean
// that the rig stays where it is while the runner leaves.
INSTANTIATE_TEST_SUITE_P(Speeds, CameraFollow,
                         ::testing::Values(FollowCase{"", 1}, FollowCase{R"(, "_fallowSpeed": 5)", 1},
                                           FollowCase{R"(, "_fallowSpeed": 0.25)", 0.25f},
                                           FollowCase{R"(, "_fallowSpeed": 0)", 0},
                                           FollowCase{R"(, "_fallowSpeed": -1)", 0}));

// Measures the whole gap from scratch, unlike the per-frame check above, so small errors adding up
// over 1.5 seconds would show.
TEST_F(SceneryWorld, CameraWithFullFollowKeepsItsOffsetExactlyEveryFrame) {
    Load(CameraScene(""));
    Frames(1);
    EnterState(GameState::Playing);
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        const engine::Vector3 gap = Object("Rig").GetTransform().Position() - Object("Runner").GetTransform().Position();
        ExpectNear(gap, {0, 5, -8}, 1e-4f);
    }
}

TEST_F(SceneryWorld, ShakeTurnsTheCameraAndSettlesBackOnItsRotation) {
    Load(CameraScene(""));
    Frames(1);
    engine::Transform& camera = Object("Rig").GetTransform();
    const engine::Vector3 start = camera.EulerAngles();
    CameraFollower::Instance->ShakeCamera(3);

    float largest = 0;
    for (int frame = 0; frame < 33; ++frame) {  // 0.55 s
        Frames(1);
        const engine::Vector3 e = camera.EulerAngles();
        // DeltaAngle takes the short way round: from 0 to 359.5 degrees it gives -0.5, where plain
        // subtraction would report a huge turn.
        for (float d : {engine::mathf::DeltaAngle(start.x, e.x), engine::mathf::DeltaAngle(start.y, e.y),
                        engine::mathf::DeltaAngle(start.z, e.z)})
            largest = std::max(largest, std::fabs(d));
    }
    Frames(2);
    // The lower bound proves that a shake took place, since a call that did nothing would pass the
    // remaining checks.
    EXPECT_GT(largest, 0.3f);
    EXPECT_LE(largest, 3.0f * 1.5f) << "a shake of strength 3 stays within a few degrees";
    const engine::Vector3 end = camera.EulerAngles();
    EXPECT_NEAR(engine::mathf::DeltaAngle(start.x, end.x), 0, 1e-3f);
    EXPECT_NEAR(engine::mathf::DeltaAngle(start.y, end.y), 0, 1e-3f);
    EXPECT_NEAR(engine::mathf::DeltaAngle(start.z, end.z), 0, 1e-3f);
}

// No frame runs between the two calls, so equal triggers must be recorded separately and not
// merged into one.
TEST_F(SceneryWorld, ZoomFiresTheRigTriggerEachCall) {
    Load(CameraScene(""));
    Frames(1);
    AnimTriggers triggers;
    CameraFollower::Instance->ZoomInOut();
    CameraFollower::Instance->ZoomInOut();
    EXPECT_EQ(triggers.Take(), (std::vector<std::string>{"Rig ZoomInOut", "Rig ZoomInOut"}));
}

// The first follower keeps Instance. The later one has to take its whole object out of the world
// within one frame, not just its component.
TEST_F(SceneryWorld, ASecondCameraFollowerRemovesItsOwnObject) {
    Load(CameraScene(""));
    Load(R"({"objects": [{"name": "SpareRig", "components": [{"type": "CameraFollower"}]}]})");
    Frames(1);
    EXPECT_EQ(CameraFollower::Instance.Get(), Object("Rig").GetComponent<CameraFollower>());
    EXPECT_EQ(_world.FindByPath("SpareRig"), nullptr);
}

}  // namespace
