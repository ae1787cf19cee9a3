#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/art/game_models.h"
#include "game/art/model_kit.h"
#include "tests/game/art/model_measure.h"

namespace {

using engine::Vector3;
using namespace model_measure;

bool Finite(const engine::render::Mat4& m) {
    for (float v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}

// Each model stays inside the box its comment promises, and reaches out to it where it says so.
TEST(Models, EachModelFillsTheFootprintItIsSizedTo) {
    const struct {
        GameModel model;
        Vector3 scale;
        Vector3 min, max;      // the box nothing of it leaves
        Vector3 reachMin, reachMax;  // the box it covers at least
    } cases[] = {
        // The rim: a ring 1 across at scale 1, its bracket 0.62 back to the board.
        {GameModel::Hoop, {1, 1, 1}, {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.63f}, {-0.49f, 0, -0.49f}, {0.49f, 0, 0.6f}},
        {GameModel::Hoop, {2, 2, 2}, {-1, -0.2f, -1}, {1, 0.2f, 1.26f}, {-0.98f, 0, -0.98f}, {0.98f, 0, 1.2f}},
        {GameModel::Net, {1, 1, 1}, {-0.47f, -0.78f, -0.47f}, {0.47f, 0.02f, 0.47f}, {-0.4f, -0.74f, -0.4f}, {0.4f, 0, 0.4f}},
        {GameModel::Backboard, {4.4f, 2.8f, 0.15f}, {-2.2f, -1.4f, -0.09f}, {2.2f, 1.4f, 0.09f}, {-2.19f, -1.39f, -0.07f}, {2.19f, 1.39f, 0.07f}},
        // The post: from the ground at its origin up to scale.y, its arm scale.z forward (its brace a
        // little into the board).
        {GameModel::BasketPole, {1, 5.5f, 0.87f}, {-0.5f, 0, -0.95f}, {0.5f, 5.7f, 0.5f}, {-0.1f, 0.01f, -0.86f}, {0.1f, 5.45f, 0.1f}},
        // The machine: from the hood over the road's right half to the tower beside it, down to the land 2
        // below the road, and its pipe back to the band.
        {GameModel::VacuumMachine, {1, 1, 1}, {1.2f, -2.05f, -1.25f}, {7.45f, 6.1f, 9.1f}, {1.3f, -1.9f, -1}, {7.1f, 5.9f, 8.6f}},
        // The belt of the scale's size, rails a little over it, legs 0.5 down.
        {GameModel::Belt, {2, 0.2f, 30}, {-1.2f, -0.65f, -15.2f}, {1.2f, 0.25f, 15.2f}, {-1.05f, -0.55f, -15}, {1.05f, 0.1f, 15}},
        // The rack: five cups 0.6 apart, legs down 1.1 to the ground under it.
        {GameModel::Rack, {1, 1, 1}, {-1.75f, -1.15f, -0.45f}, {1.75f, 0.9f, 0.45f}, {-1.6f, -1.05f, -0.3f}, {1.6f, 0.8f, 0.4f}},
        // The puddle: the scale's footprint, its drops just beyond the depth.
        {GameModel::OilPuddle, {9.6f, 0.04f, 1.2f}, {-4.81f, -0.03f, -0.9f}, {4.81f, 0.04f, 0.9f}, {-4.6f, -0.019f, -0.6f}, {4.6f, 0.02f, 0.6f}},
        {GameModel::Barrier, {4.25f, 1.5f, 0.8f}, {-2.126f, -0.751f, -0.401f}, {2.126f, 0.751f, 0.401f}, {-2.12f, -0.74f, -0.39f}, {2.12f, 0.74f, 0.39f}},
        {GameModel::Barrier, {1.15f, 1.5f, 0.8f}, {-0.576f, -0.751f, -0.401f}, {0.576f, 0.751f, 0.401f}, {-0.57f, -0.74f, -0.39f}, {0.57f, 0.74f, 0.39f}},
    };
    for (const auto& c : cases) {
        const std::string name(GameModelName(c.model));
        SizedModelInput input;
        input.scale = c.scale;
        const Parts model = Build(c.model, input);
        ASSERT_FALSE(model.parts.empty()) << name;
        for (const auto& part : model.parts) EXPECT_TRUE(Finite(part.local)) << name;
        const Bounds b = BoundsOf(model.parts);
        EXPECT_GE(b.min.x, c.min.x) << name;
        EXPECT_GE(b.min.y, c.min.y) << name;
        EXPECT_GE(b.min.z, c.min.z) << name;
        EXPECT_LE(b.max.x, c.max.x) << name;
        EXPECT_LE(b.max.y, c.max.y) << name;
        EXPECT_LE(b.max.z, c.max.z) << name;
        EXPECT_LE(b.min.x, c.reachMin.x) << name;
        EXPECT_LE(b.min.y, c.reachMin.y) << name;
        EXPECT_LE(b.min.z, c.reachMin.z) << name;
        EXPECT_GE(b.max.x, c.reachMax.x) << name;
        EXPECT_GE(b.max.y, c.reachMax.y) << name;
        EXPECT_GE(b.max.z, c.reachMax.z) << name;
    }
    EXPECT_EQ(SizedBuilderOf(GameModel::Basketball), nullptr);
    EXPECT_EQ(SizedBuilderOf(GameModel::Character), nullptr);
}

TEST(Models, TheRimsInsideGrowsWithItsScaleAndLeavesATube) {
    auto inside = [](float scale) {
        SizedModelInput input;
        input.scale = {scale, scale, scale};
        return 2 * RingInnerRadius(Build(GameModel::Hoop, input).parts);
    };
    const float small = inside(1), big = inside(1.9f);
    EXPECT_GT(small, 0.7f) << "a thin tube";
    EXPECT_LT(small, 0.95f) << "a tube that shows";
    EXPECT_NEAR(big, small * 1.9f, 1e-3f);
}

// The lowest strand ends of the net, averaged: where its bottom hangs.
Vector3 NetBottom(const Vector3& sway) {
    SizedModelInput input;
    input.sway = sway;
    const Parts net = Build(GameModel::Net, input);
    Vector3 sum;
    int count = 0;
    float lowest = 0;
    EachVertex(net.parts, [&](Vector3 p) { lowest = std::min(lowest, p.y); });
    EachVertex(net.parts, [&](Vector3 p) {
        if (p.y > lowest + 0.05f) return;
        sum += p;
        ++count;
    });
    return sum / static_cast<float>(count);
}

TEST(Models, TheNetsBottomFollowsItsSwayAndTheRimStaysPut) {
    const Vector3 rest = NetBottom({});
    EXPECT_NEAR(rest.x, 0, 0.02f);
    EXPECT_NEAR(rest.z, 0, 0.02f);
    const Vector3 pushed = NetBottom({0.2f, -0.1f, -0.15f});
    EXPECT_NEAR(pushed.x - rest.x, 0.2f, 0.03f);
    EXPECT_NEAR(pushed.z - rest.z, -0.15f, 0.03f);
    EXPECT_LT(pushed.y, rest.y - 0.08f) << "stretched";
    // The top row hangs from the rim wherever the bottom goes.
    SizedModelInput swayed;
    swayed.sway = {0.3f, -0.2f, 0.3f};
    EXPECT_NEAR(BoundsOf(Build(GameModel::Net, swayed).parts).max.y, BoundsOf(Build(GameModel::Net, {}).parts).max.y, 0.01f);
}

// The slats' centres along the belt.
std::vector<float> Slats(float scroll) {
    SizedModelInput input;
    input.scale = {2, 0.2f, 14};
    input.textureOffset = {0, scroll};
    std::vector<float> z;
    for (const auto& part : Build(GameModel::Belt, input).parts) {
        const Vector3 c = part.local.TransformPoint({});
        const float height = part.local.At(1, 1);
        if (part.shape == engine::render::UnitShape::Box && std::fabs(height - 0.02f) < 1e-4f) z.push_back(c.z);
    }
    std::sort(z.begin(), z.end());
    return z;
}

TEST(Models, TheBeltsSlatsRunTowardsTheRackAsTheTextureScrolls) {
    const std::vector<float> still = Slats(0);
    ASSERT_GT(still.size(), 10u);
    // The belt's scroll falls as it runs; a little of it moves every slat the same way along +Z.
    const std::vector<float> moved = Slats(-0.01f);
    ASSERT_EQ(moved.size(), still.size());
    for (std::size_t i = 0; i + 1 < still.size(); ++i) EXPECT_NEAR(moved[i + 1] - still[i + 1], 0.03f, 1e-3f) << i;
    for (float z : moved) EXPECT_LE(std::fabs(z), 7.0f) << "slats stay on the belt";
    EXPECT_NE(Slats(-0.5f), still);
}

}  // namespace
