#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_scene.h"

namespace engine {
namespace {

using test_support::ExpectNear;

Camera& AddCamera(World& world, const char* name, const char* tag = "Untagged") {
    GameObject& object = world.CreateGameObject(name);
    object.Tag(tag);
    return object.AddComponent<Camera>();
}

// A 90-degree camera on a 200 x 100 screen, at (0, 10, 0), turned to look straight down (+Z of the
// camera is world -Y, its up is world +Z).
class CameraRays : public ::testing::Test {
protected:
    CameraRays() {
        InstallPhysics(world);
        world.Input().screenSize = {200, 100};
        camera = &AddCamera(world, "Eye", "MainCamera");
        camera->FieldOfView(90);
        camera->GetTransform().Position({0, 10, 0});
        camera->GetTransform().EulerAngles({90, 0, 0});
    }
    World world;
    Camera* camera;
};

TEST_F(CameraRays, ScreenPointsBecomeRaysFromTheNearPlaneWithTheOriginAtTheBottomLeft) {
    struct Case {
        Vector3 pixel;
        Vector3 direction;  // before normalising
    };
    // tan(45°) = 1; the aspect is 2, so the screen's half-width spans 2 at distance 1.
    const Case cases[] = {
        {{100, 50, 0}, {0, -1, 0}},    // centre
        {{200, 50, 0}, {2, -1, 0}},    // right edge
        {{100, 100, 0}, {0, -1, 1}},   // top edge: the camera's up is world +Z
        {{0, 0, 0}, {-2, -1, -1}},     // bottom-left corner
        {{150, 75, 7}, {1, -1, 0.5f}}, // the z of the point does not matter
    };
    for (const Case& c : cases) {
        Ray ray = camera->ScreenPointToRay(c.pixel);
        ExpectNear(ray.direction, c.direction.Normalized());
        // The origin sits where the ray crosses the near plane, 0.3 in front of the camera.
        ExpectNear(ray.origin, Vector3{0, 10, 0} + c.direction * 0.3f);
    }
}

TEST_F(CameraRays, AScreenRayHitsTheFloorUnderThePixel) {
    GameObject& floor = world.CreateGameObject("Floor");
    floor.AddComponent<BoxCollider>().Size({100, 1, 100});
    floor.GetTransform().Position({0, -0.5f, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Camera::Main()->ScreenPointToRay({150, 75, 0}), hit));
    ExpectNear(hit.point, {10, 0, 5});
    EXPECT_EQ(hit.collider, floor.GetComponent<BoxCollider>());
}

TEST_F(CameraRays, WorldPointsProjectBackToTheirPixels) {
    ExpectNear(camera->WorldToScreenPoint({10, 0, 5}), {150, 75, 10});
    ExpectNear(camera->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10});
    Vector3 screen{37, 81, 6};
    ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen)), screen, 1e-3f);
}

TEST(CameraMain, TheTaggedCameraWinsThenTheFirstEnabledOne) {
    World world;
    InstallPhysics(world);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& plain = AddCamera(world, "Plain");
    Camera& other = AddCamera(world, "Other");
    EXPECT_EQ(Camera::Main(), &plain);
    Camera& tagged = AddCamera(world, "Tagged", Camera::kMainCameraTag);
    EXPECT_EQ(Camera::Main(), &tagged);
    tagged.Enabled(false);
    EXPECT_EQ(Camera::Main(), &plain);
    plain.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &other);
    tagged.Enabled(true);
    EXPECT_EQ(Camera::Main(), &tagged);
}

}  // namespace
}  // namespace engine
