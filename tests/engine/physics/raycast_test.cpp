/*
 * Casts rays into a small world and checks which collider comes back and what the hit record
 * holds. The fixture sets a sphere in front of a box on one line, so the collider and distance
 * tell whether the sphere was hit, skipped or passed through. Some tests add a shape of their own
 * off that line. Two tests change objects and run Steps before casting; the others cast without a
 * Steps call of their own.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "tests/engine/physics/physics_scene.h"

namespace engine {
namespace {

using test_support::AddBox;
using test_support::AddSphere;
using test_support::ExpectNear;
using test_support::Steps;

// Compares exactly, without a tolerance: a miss has to leave true zeros and null pointers in the
// record, not merely small values.
void ExpectAllZero(const RaycastHit& hit) {
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, nullptr);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.point, Vector3::Zero());
    EXPECT_EQ(hit.normal, Vector3::Zero());
}

// Down the Z axis from the origin: a sphere at z = 5 on layer `nearLayer`, a box face at z = 10 on
// layer 0.
class Raycasts : public ::testing::Test {
protected:
    // The sphere spans z = 4 to 6 and hides the box, whose centre at 11 and depth of 2 put its
    // near face at 10.
    Raycasts() {
        InstallPhysics(world);
        nearSphere = &AddSphere(world, "Near", {0, 0, 5}, 1);
        farBox = &AddBox(world, "Far", {0, 0, 11}, {4, 4, 2});
    }
    bool Cast(RaycastHit& hit, float maxDistance = Physics::kInfinity, int mask = Physics::kDefaultRaycastLayers) {
        return Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, maxDistance, mask);
    }

    World world;
    SphereCollider* nearSphere;
    BoxCollider* farBox;
};

TEST_F(Raycasts, TheNearestColliderIsHitWithPointNormalDistanceAndTransform) {
    RaycastHit hit;
    ASSERT_TRUE(Cast(hit));
    EXPECT_EQ(hit.collider, nearSphere);
    EXPECT_EQ(hit.transform, &nearSphere->GetTransform());
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    ExpectNear(hit.point, {0, 0, 4});
    ExpectNear(hit.normal, {0, 0, -1});
}

TEST_F(Raycasts, LayerMasksTriggersAndLengthDecideWhatIsHit) {
    struct Case {
        const char* name;
        int nearLayer;
        bool nearIsTrigger;
        bool queriesHitTriggers;
        float maxDistance;
        int mask;
        const char* expected;  // nullptr: a miss
    };
    // With the sphere at distance 4 and the box face at 10, a length of 3.9 reaches neither, while
    // 10.0 reaches the face exactly and still counts as a hit. In that last case the sphere is on
    // layer 2, which the default mask leaves out, so the ray goes on through it.
    const Case cases[] = {
        {"default layers", 0, false, true, Physics::kInfinity, Physics::kDefaultRaycastLayers, "Near"},
        {"layer 2 is skipped by default", 2, false, true, Physics::kInfinity, Physics::kDefaultRaycastLayers, "Far"},
        {"layer 2 asked for", 2, false, true, Physics::kInfinity, 1 << 2, "Near"},
        {"mask of other layers", 11, false, true, Physics::kInfinity, (1 << 8) | (1 << 11), "Near"},
        {"mask without layer 0", 11, false, true, Physics::kInfinity, 1 << 8, nullptr},
        {"layer 31", 31, false, true, Physics::kInfinity, Physics::kAllLayers, "Near"},
        {"triggers are hit", 0, true, true, Physics::kInfinity, Physics::kDefaultRaycastLayers, "Near"},
        {"unless turned off", 0, true, false, Physics::kInfinity, Physics::kDefaultRaycastLayers, "Far"},
        {"too short for both", 0, false, true, 3.9f, Physics::kDefaultRaycastLayers, nullptr},
        {"long enough for the box only", 2, false, true, 10.0f, Physics::kDefaultRaycastLayers, "Far"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets layer, trigger flag and query setting anew, so nothing carries over from
        // the case before.
        nearSphere->GetGameObject().Layer(c.nearLayer);
        nearSphere->IsTrigger(c.nearIsTrigger);
        world.GetSystem<PhysicsSystem>()->QueriesHitTriggers(c.queriesHitTriggers);
        Steps(world);
        RaycastHit hit;
        bool found = Cast(hit, c.maxDistance, c.mask);
        EXPECT_EQ(found, c.expected != nullptr);
        if (!c.expected) {
            ExpectAllZero(hit);
            continue;
        }
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.collider->GetGameObject().Name(), c.expected);
    }
}

TEST_F(Raycasts, AMissLeavesAnAllZeroRecordEvenOverAnOldHit) {
    RaycastHit hit;
    ASSERT_TRUE(Cast(hit));
    // The record still holds the sphere's hit here, so zeros afterwards prove that a miss
    // overwrites it.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 1, 0}), hit));
    ExpectAllZero(hit);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 0}), hit));  // no direction
    ExpectAllZero(hit);
}

TEST_F(Raycasts, ARayStartingInsideAColliderPassesThroughIt) {
    RaycastHit hit;
    // The origin is the sphere's centre; the box face at 10 lies 5 further on.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, farBox);
    EXPECT_NEAR(hit.distance, 5, 1e-5f);
}

TEST_F(Raycasts, ATurnedBoxIsHitOnItsTurnedFace) {
    BoxCollider& box = AddBox(world, "Turned", {0, 10, 0}, {2, 2, 2}, {0, 0, 45});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 1, 0}), hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-4f);  // the bottom corner
    // The ray meets the edge where two turned faces join, so the normal of either will do: x may
    // have either sign, while y is about -0.707 for both.
    EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(hit.normal.y, -std::sqrt(0.5f), 1e-4f);
}

TEST_F(Raycasts, TheRigidBodysTransformIsReported) {
    GameObject& holder = world.CreateGameObject("Holder");
    holder.AddComponent<Rigidbody>().IsKinematic(true);
    SphereCollider& sphere = holder.AddComponent<SphereCollider>();
    holder.GetTransform().Position({0, -5, 0});
    Steps(world);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.collider, &sphere);
    EXPECT_EQ(hit.rigidbody, holder.GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform, &holder.GetTransform());
}

}  // namespace
}  // namespace engine
