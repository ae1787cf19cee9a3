/*
 * Tells the raycast overloads of UserInput apart by the name of the object each one hits in a
 * small physics world. The fixture builds its scene afresh for each test, so one test can switch
 * cameras off or move the pointer without touching another. A test first writes the pointer state
 * into the world's input, then runs a frame so that the component takes it up, and only then casts
 * rays.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/input/user_input.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Camera;
using engine::RaycastHit;
using engine::Vector3;
using Ortelune::UserInput;

// Two cameras looking straight down: the main one over the origin, another over x = 20. Under the
// main camera's centre: a layer-2 ball above a layer-8 marker on a layer-0 floor; under the other's
// centre a layer-0 ball. One more ball sits on the main camera's ray through the corner pixel (0, 0).
class UserInputRaycasts : public ::testing::Test {
protected:
    UserInputRaycasts() {
        engine::InstallPhysics(world);
        // Has to come before the corner ball is placed below, because ScreenPointToRay needs the
        // screen's size to turn a pixel into a direction.
        world.Input().screenSize = {200, 100};
        mainCamera = &AddCamera("Main", {0, 10, 0}, Camera::kMainCameraTag);
        otherCamera = &AddCamera("Other", {20, 10, 0}, "Untagged");
        // One unit thick around y = -0.5, so its top is at y = 0; it reaches x = 50 and so also
        // lies under the second camera.
        AddBox("Floor", {0, -0.5f, 0}, {100, 1, 100}, 0);
        AddBall("Marker", {0, 1, 0}, 8);
        AddBall("Ignored", {0, 3, 0}, engine::Physics::kIgnoreRaycastLayer);
        AddBall("Far", {20, 1, 0}, 0);
        AddBall("Corner", mainCamera->ScreenPointToRay({0, 0, 0}).GetPoint(5), 0);
        input = &world.CreateGameObject("Input").AddComponent<UserInput>();
    }

    Camera& AddCamera(const char* name, Vector3 position, const char* tag) {
        engine::GameObject& object = world.CreateGameObject(name);
        object.Tag(tag);
        object.GetTransform().Position(position);
        object.GetTransform().EulerAngles({90, 0, 0});
        auto& camera = object.AddComponent<Camera>();
        camera.FieldOfView(90);
        return camera;
    }
    void AddBox(const char* name, Vector3 position, Vector3 size, int layer) {
        engine::GameObject& object = world.CreateGameObject(name);
        object.Layer(layer);
        object.GetTransform().Position(position);
        object.AddComponent<engine::BoxCollider>().Size(size);
    }
    void AddBall(const char* name, Vector3 position, int layer) {
        engine::GameObject& object = world.CreateGameObject(name);
        object.Layer(layer);
        object.GetTransform().Position(position);
        object.AddComponent<engine::SphereCollider>().Radius(0.5f);
    }
    // A desktop mouse held at the screen's centre.
    void PressAtCentre() {
        engine::InputState& state = world.Input();
        state.pointerDown = state.pointerHeld = true;
        state.pointerPosition = {100, 50};
        world.Frame(1 / 60.f);
        // An ASSERT_ macro returns from the function it stands in, which is why this helper has to
        // be void.
        ASSERT_TRUE(input->IsPressing());
    }

    // A miss becomes a name too, so the tables can expect it like a hit.
    static std::string HitName(const RaycastHit& hit) {
        return hit.collider ? hit.collider->GetGameObject().Name() : std::string("nothing");
    }

    engine::World world;
    Camera* mainCamera;
    Camera* otherCamera;
    UserInput* input;
};

TEST_F(UserInputRaycasts, EachOverloadCastsFromItsCameraOnItsLayers) {
    PressAtCentre();
    struct Case {
        const char* overload;
        RaycastHit hit;
        const char* expected;
    };
    // From the centre the main ray meets Ignored (top at y = 3.5), Marker (1.5) and Floor (0) in
    // that order, and the mask decides which one counts. The other camera's ray at x = 20 never
    // comes near Marker, hence "nothing" for layer 8.
    const Case cases[] = {
        {"main camera, default layers skip layer 2", input->Raycast(), "Marker"},
        {"main camera, a mask of layer 2", input->Raycast(1 << 2), "Ignored"},
        {"main camera, a mask of layer 0", input->Raycast(1 << 0), "Floor"},
        {"given camera, default layers", input->Raycast(otherCamera), "Far"},
        {"given camera, a mask of layer 8", input->Raycast(otherCamera, 1 << 8), "nothing"},
        {"the main camera given by hand", input->Raycast(mainCamera, 1 << 8), "Marker"},
    };
    for (const Case& c : cases) EXPECT_EQ(HitName(c.hit), c.expected) << c.overload;

    const RaycastHit marker = input->Raycast();
    EXPECT_NEAR(marker.point.y, 1.5f, 1e-4f);
    // The ray starts on the near plane, not at the camera: from y = 10 down to the ball's top at
    // 1.5 is 8.5, less the near distance.
    EXPECT_NEAR(marker.distance, 8.5f - mainCamera->NearClipPlane(), 1e-4f);
    EXPECT_EQ(marker.transform, &world.Find("Marker")->GetTransform());
}

TEST_F(UserInputRaycasts, AMissIsAnAllZeroRecord) {
    PressAtCentre();
    // The scene's colliders are on layers 0, 2 and 8, so a mask of layer 5 matches none.
    const RaycastHit hit = input->Raycast(1 << 5);
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.transform, nullptr);
    EXPECT_EQ(hit.point, Vector3());
    EXPECT_EQ(hit.normal, Vector3());
    EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(UserInputRaycasts, WithoutAPressTheRayGoesThroughTheCornerPixel) {
    world.Input().pointerPosition = {100, 50};  // the pointer is over the marker but not pressed
    world.Frame(1 / 60.f);
    ASSERT_FALSE(input->IsPressing());
    // Had the pointer's position been used, this would be "Marker".
    EXPECT_EQ(HitName(input->Raycast()), "Corner");
}

TEST_F(UserInputRaycasts, AMissingCameraIsReportedAndHitsNothing) {
    PressAtCentre();
    test_support::LogCapture log;
    // With all layers allowed, the mask cannot be what causes the miss.
    EXPECT_EQ(input->Raycast(nullptr, engine::Physics::kAllLayers).collider, nullptr);
    mainCamera->GetGameObject().SetActive(false);
    otherCamera->GetGameObject().SetActive(false);
    EXPECT_EQ(input->Raycast().collider, nullptr);
    EXPECT_EQ(input->Raycast(1 << 8).collider, nullptr);
    const std::vector<test_support::LogLine> lines = log.Take();
    // One error for each of the three casts above; the capture starts after the press, so lines
    // logged while setting up do not count.
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.level, engine::LogLevel::Error);
        EXPECT_NE(line.message.find("no camera"), std::string::npos) << line.message;
    }
}

}  // namespace
