#include <algorithm>

#include <gtest/gtest.h>

#include "game/art/net_sway.h"
#include "tests/engine/physics/physics_scene.h"

namespace {

using engine::Vector3;
using test_support::Steps;

// A net hanging from a rim at (0, 5, 0): its volume reaches 0.95 down, as the shipped net's does.
struct NetScene {
    engine::World world;
    NetSway* net = nullptr;
    engine::Transform* ball = nullptr;

    NetScene() {
        engine::BoxCollider& volume = test_support::AddBox(world, "Net", {0, 5, 0}, {1, 1, 1}, {}, true);
        volume.Center({0, -0.45f, 0});
        net = &volume.GetGameObject().AddComponent<NetSway>();
        ball = &test_support::AddSphere(world, "Ball", {0, 9, 0}, 0.25f).GetTransform();
    }

    // The ball falls straight through at (x, z) from over the rim to under the net, a step at a time;
    // the largest sideways and downward give seen on the way.
    void Drop(float x, float z, float& sideways, float& stretch) {
        sideways = stretch = 0;
        for (float y = 5.6f; y > 3.4f; y -= 0.1f) {
            ball->Position({x, y, z});
            Steps(world);
            const Vector3 o = net->Offset();
            sideways = std::max(sideways, std::sqrt(o.x * o.x + o.z * o.z));
            stretch = std::min(stretch, o.y);
        }
        ball->Position({0, 9, 0});
    }
};

TEST(NetSway, ABallThroughTheRimSwaysTheNetWhichThenSettlesToRest) {
    NetScene scene;
    Steps(scene.world, 10);
    EXPECT_TRUE(scene.net->AtRest()) << "still with no ball near";

    float sideways = 0, stretch = 0;
    scene.Drop(0.2f, -0.1f, sideways, stretch);
    EXPECT_GT(sideways, 0.04f) << "pushed aside";
    EXPECT_LT(stretch, -0.1f) << "stretched down";

    // Damped: it swings a little, then stops within three seconds and stays stopped.
    Steps(scene.world, 150);
    EXPECT_TRUE(scene.net->AtRest());
    EXPECT_EQ(scene.net->Offset(), Vector3{});
    Steps(scene.world, 20);
    EXPECT_TRUE(scene.net->AtRest());
}

TEST(NetSway, OnlyABallInsideTheRimMovesTheNet) {
    NetScene scene;
    float sideways = 0, stretch = 0;
    // Through the volume's corner, outside the rim's round.
    scene.Drop(0.48f, 0.48f, sideways, stretch);
    EXPECT_TRUE(scene.net->AtRest());
    // Past the volume altogether.
    scene.Drop(2, 0, sideways, stretch);
    EXPECT_TRUE(scene.net->AtRest());
    EXPECT_EQ(sideways, 0);
}

TEST(NetSway, TheGiveIsHeldWithinItsLimit) {
    NetScene scene;
    float sideways = 0, stretch = 0;
    for (int i = 0; i < 5; ++i) scene.Drop(0.3f, 0.3f, sideways, stretch);
    EXPECT_LE(sideways, 0.35f * 1.415f);
    EXPECT_GE(stretch, -0.35f);
}

}  // namespace
