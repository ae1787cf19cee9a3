// Steady play must not allocate.

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_scene.h"
#include "tests/support/allocation_counter.h"

namespace {
int* volatile g_escape = nullptr;  // keeps the probe allocation from being optimised away
}

namespace engine {
namespace {

using test_support::AddBox;
using test_support::AddSphere;
using test_support::Steps;

// Counts messages without allocating.
class CountingReceiver : public Component {
public:
    int enters = 0, stays = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
};

TEST(PhysicsAllocation, StepsAndRayCastsInSteadyPlayAllocateNothing) {
    test_support::CountAllocations(true);
    long probe = test_support::AllocationCount();
    g_escape = new int(1);
    delete g_escape;
    // Without this check, a build in which the counter is not hooked in would report 0 allocations
    // and the test would pass without having measured anything.
    ASSERT_EQ(test_support::AllocationCount() - probe, 1) << "the counting operator new is not in use";

    World world;
    InstallPhysics(world);
    // The box is 1 high and centred at y = -0.5, so its top is at y = 0. Along Z it reaches from
    // -10 to 210, under everything placed below.
    AddBox(world, "Floor", {0, -0.5f, 100}, {20, 1, 220});
    for (int i = 0; i < 200; ++i) {
        float z = static_cast<float>(i);
        // One trigger per unit of Z, with x cycling through -2 to 2, so the runner keeps meeting
        // new ones.
        AddSphere(world, "Loose", {static_cast<float>(i % 5) - 2, 0.5f, z}, 0.5f, true);
        if (i % 7 == 0) AddBox(world, "Obstacle", {1, 0.5f, z + 0.5f}, {1, 1, 0.3f}, {0, 30, 0});
    }
    // Balls that keep bouncing and rolling through the triggers, and a runner that sweeps along Z.
    for (int i = 0; i < 10; ++i) {
        SphereCollider& ball = AddSphere(world, "Ball", {static_cast<float>(i % 3), 3, 10.0f * i}, 0.4f);
        ball.Bounciness(0.9f);
        ball.GetGameObject().AddComponent<Rigidbody>().Velocity({0, 0, 3});
    }
    SphereCollider& runner = AddSphere(world, "Runner", {0, 0.5f, 0}, 1.5f, true);
    auto& receiver = runner.GetGameObject().AddComponent<CountingReceiver>();

    // Moves the runner first, so that the step sees its new place, then casts a ray straight down
    // at it. At 0.12 per step, the warm-up covers 12 units and the measured part 36.
    auto play = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            runner.GetTransform().Position(runner.GetTransform().Position() + Vector3(0, 0, 0.12f));
            Steps(world);
            RaycastHit hit;
            Physics::Raycast(Ray({0, 10, runner.GetTransform().Position().z}, {0, -1, 0}), hit);
        }
    };
    play(100);  // containers grow to the scene's size
    long before = test_support::AllocationCount();
    play(300);
    EXPECT_EQ(test_support::AllocationCount() - before, 0);
    // Shows that the count of zero comes from a busy scene. The receiver is never reset, so both
    // totals include the warm-up.
    EXPECT_GT(receiver.enters, 30);
    EXPECT_GT(receiver.stays, 200);
}

}  // namespace
}  // namespace engine
