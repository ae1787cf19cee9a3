/*
 * Checks physics components made in two ways: loaded from scene text and copied from an existing
 * object. Both tests register the component types and install physics before anything is created.
 * Each then reads the values back and puts them to use, by a step or a raycast, to show that the
 * components really take part in physics.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/scene_loader.h"
#include "tests/engine/physics/physics_scene.h"

namespace engine {
namespace {

using test_support::Steps;
using test_support::TriggerJournal;
using test_support::TriggerLog;

// The zone is 6 long on X and turned 90 degrees about Y, so it spans z = 7 to 13 and holds the
// ball at z = 12. With the rotation lost it would end at z = 10.5 and miss the ball.
constexpr const char* kScene = R"({"objects": [
  {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "_fieldOfView": 40, "_nearClipPlane": 0.5}]},
  {"name": "Zone", "transform": {"position": [0, 0, 10], "rotation": [0, 90, 0]},
   "components": [{"type": "BoxCollider", "_isTrigger": true, "_size": [6, 1, 1], "_center": [0, 0.5, 0]}]},
  {"name": "Ball", "transform": {"position": [0, 0.5, 12]},
   "components": [{"type": "SphereCollider", "_radius": 0.25, "_bounciness": 0.7, "_friction": 0.2},
                  {"type": "Rigidbody", "_isKinematic": true, "_mass": 3, "_useGravity": false}]}
]})";

TEST(PhysicsSceneFields, CollidersBodiesAndCamerasLoadByTheirFieldNames) {
    RegisterPhysicsComponents();
    World world;
    InstallPhysics(world);
    SceneLoadResult loaded = LoadSceneText(world, kScene, "physics.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;

    Camera* eye = Camera::Main();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->FieldOfView(), 40);
    EXPECT_EQ(eye->NearClipPlane(), 0.5f);

    auto* zone = world.Find("Zone")->GetComponent<BoxCollider>();
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->IsTrigger());
    EXPECT_EQ(zone->Size(), Vector3(6, 1, 1));
    EXPECT_EQ(zone->Center(), Vector3(0, 0.5f, 0));

    GameObject& ball = *world.Find("Ball");
    auto* sphere = ball.GetComponent<SphereCollider>();
    EXPECT_EQ(sphere->Radius(), 0.25f);
    EXPECT_EQ(sphere->Bounciness(), 0.7f);
    EXPECT_EQ(sphere->Friction(), 0.2f);
    auto* body = ball.GetComponent<Rigidbody>();
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(body->Mass(), 3);
    EXPECT_FALSE(body->UseGravity());
    EXPECT_EQ(sphere->AttachedRigidbody(), body);

    // The zone's bar was turned to lie along Z, so it reaches the ball 2 units behind its centre.
    TriggerJournal journal;
    // Only the ball gets a log, so one line is expected although two objects overlap.
    ball.AddComponent<TriggerLog>();
    Steps(world);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"Enter Ball<Zone"}));
}

TEST(PhysicsSceneFields, ATemplateCopyCarriesItsColliderAndJoinsThePhysicsWorld) {
    RegisterPhysicsComponents();
    World world;
    InstallPhysics(world);
    GameObject& original = world.CreateGameObject("Original");
    auto& sphere = original.AddComponent<SphereCollider>();
    sphere.Radius(2);
    sphere.IsTrigger(true);
    // Once inactive, the original is out of the physics world, so the collider count of 1 below is
    // the copy alone.
    original.SetActive(false);

    GameObject& copy = world.Instantiate(original, {0, 0, 30}, Quaternion::Identity());
    copy.SetActive(true);
    auto* copied = copy.GetComponent<SphereCollider>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Radius(), 2);
    EXPECT_TRUE(copied->IsTrigger());
    EXPECT_EQ(world.GetSystem<PhysicsSystem>()->ColliderCount(), 1u);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, copied);
    // The copy is centred at z = 30 with radius 2, so its near side is at 28. It is a trigger, and
    // the ray hits it with the query setting left at its default.
    EXPECT_NEAR(hit.distance, 28, 1e-4f);
}

}  // namespace
}  // namespace engine
