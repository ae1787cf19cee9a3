#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/figure_model.h"
#include "engine/render/models.h"
#include "tests/engine/render/model_measure.h"

namespace {

using engine::MeshShape;
using engine::Vector3;
using engine::render::ModelInput;
using namespace model_measure;

bool Finite(const engine::render::Mat4& m) {
    for (float v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}

// Each model stays inside the box its comment promises, and reaches out to it where it says so.
TEST(Models, EachModelFillsTheFootprintItIsSizedTo) {
    const struct {
        MeshShape shape;
        Vector3 scale;
        Vector3 min, max;      // the box nothing of it leaves
        Vector3 reachMin, reachMax;  // the box it covers at least
    } cases[] = {
        // The rim: a ring 1 across at scale 1, its bracket 0.62 back to the board.
        {MeshShape::Hoop, {1, 1, 1}, {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.63f}, {-0.49f, 0, -0.49f}, {0.49f, 0, 0.6f}},
        {MeshShape::Hoop, {2, 2, 2}, {-1, -0.2f, -1}, {1, 0.2f, 1.26f}, {-0.98f, 0, -0.98f}, {0.98f, 0, 1.2f}},
        {MeshShape::Net, {1, 1, 1}, {-0.47f, -0.78f, -0.47f}, {0.47f, 0.02f, 0.47f}, {-0.4f, -0.74f, -0.4f}, {0.4f, 0, 0.4f}},
        {MeshShape::Backboard, {4.4f, 2.8f, 0.15f}, {-2.2f, -1.4f, -0.09f}, {2.2f, 1.4f, 0.09f}, {-2.19f, -1.39f, -0.07f}, {2.19f, 1.39f, 0.07f}},
        // The post: from the ground at its origin up to scale.y, its arm scale.z forward (its brace a
        // little into the board).
        {MeshShape::BasketPole, {1, 5.5f, 0.87f}, {-0.5f, 0, -0.95f}, {0.5f, 5.7f, 0.5f}, {-0.1f, 0.01f, -0.86f}, {0.1f, 5.45f, 0.1f}},
        // The machine: from the hood over the road's right half to the tower beside it, down to the land 2
        // below the road, and its pipe back to the band.
        {MeshShape::VacuumMachine, {1, 1, 1}, {1.2f, -2.05f, -1.25f}, {7.45f, 6.1f, 9.1f}, {1.3f, -1.9f, -1}, {7.1f, 5.9f, 8.6f}},
        // The belt of the scale's size, rails a little over it, legs 0.5 down.
        {MeshShape::Belt, {2, 0.2f, 30}, {-1.2f, -0.65f, -15.2f}, {1.2f, 0.25f, 15.2f}, {-1.05f, -0.55f, -15}, {1.05f, 0.1f, 15}},
        // The rack: five cups 0.6 apart, legs down 1.1 to the ground under it.
        {MeshShape::Rack, {1, 1, 1}, {-1.75f, -1.15f, -0.45f}, {1.75f, 0.9f, 0.45f}, {-1.6f, -1.05f, -0.3f}, {1.6f, 0.8f, 0.4f}},
        // The puddle: the scale's footprint, its drops just beyond the depth.
        {MeshShape::OilPuddle, {9.6f, 0.04f, 1.2f}, {-4.81f, -0.03f, -0.9f}, {4.81f, 0.04f, 0.9f}, {-4.6f, -0.019f, -0.6f}, {4.6f, 0.02f, 0.6f}},
        {MeshShape::Barrier, {4.25f, 1.5f, 0.8f}, {-2.126f, -0.751f, -0.401f}, {2.126f, 0.751f, 0.401f}, {-2.12f, -0.74f, -0.39f}, {2.12f, 0.74f, 0.39f}},
        {MeshShape::Barrier, {1.15f, 1.5f, 0.8f}, {-0.576f, -0.751f, -0.401f}, {0.576f, 0.751f, 0.401f}, {-0.57f, -0.74f, -0.39f}, {0.57f, 0.74f, 0.39f}},
    };
    for (const auto& c : cases) {
        const std::string name = engine::EnumNames<MeshShape>::Get()[static_cast<std::size_t>(c.shape)];
        ModelInput input;
        input.scale = c.scale;
        const Parts model = Build(c.shape, input);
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
    EXPECT_FALSE(engine::render::IsModel(MeshShape::Basketball));
    EXPECT_FALSE(engine::render::IsModel(MeshShape::Character));
    EXPECT_TRUE(engine::render::IsModel(MeshShape::Net));
}

TEST(Models, TheRimsInsideGrowsWithItsScaleAndLeavesATube) {
    auto inside = [](float scale) {
        ModelInput input;
        input.scale = {scale, scale, scale};
        return 2 * RingInnerRadius(Build(MeshShape::Hoop, input).parts);
    };
    const float small = inside(1), big = inside(1.9f);
    EXPECT_GT(small, 0.7f) << "a thin tube";
    EXPECT_LT(small, 0.95f) << "a tube that shows";
    EXPECT_NEAR(big, small * 1.9f, 1e-3f);
}

// The lowest strand ends of the net, averaged: where its bottom hangs.
Vector3 NetBottom(const Vector3& sway) {
    ModelInput input;
    input.sway = sway;
    const Parts net = Build(MeshShape::Net, input);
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
    ModelInput swayed;
    swayed.sway = {0.3f, -0.2f, 0.3f};
    EXPECT_NEAR(BoundsOf(Build(MeshShape::Net, swayed).parts).max.y, BoundsOf(Build(MeshShape::Net, {}).parts).max.y, 0.01f);
}

// The slats' centres along the belt.
std::vector<float> Slats(float scroll) {
    ModelInput input;
    input.scale = {2, 0.2f, 14};
    input.textureOffset = {0, scroll};
    std::vector<float> z;
    for (const auto& part : Build(MeshShape::Belt, input).parts) {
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

engine::render::FigureInput Holding(engine::render::PoseKind kind, float time) {
    engine::render::FigureInput in;
    in.kind = kind;
    in.pose = engine::render::PoseAt(kind, time);
    in.holdingBall = true;
    in.ballDiameter = 0.5f;
    return in;
}

TEST(Figure, BothHandsHoldTheBallAtTheChestWhileRunningAndStanding) {
    for (const auto& [kind, time] : {std::pair{engine::render::PoseKind::Idle, 0.3f}, std::pair{engine::render::PoseKind::Run, 0.0f},
                                     std::pair{engine::render::PoseKind::Run, 0.25f}, std::pair{engine::render::PoseKind::Run, 0.75f}}) {
        const auto in = Holding(kind, time);
        const Vector3 ball = engine::render::HeldBallCentre(in);
        Vector3 left, right;
        engine::render::HandPositions(in, left, right);
        for (const Vector3& hand : {left, right})
            EXPECT_NEAR((hand - ball).Magnitude(), 0.27f, 0.05f) << "a hand on the ball's side, time " << time;
        EXPECT_GT(ball.z, 0.3f) << "in front of the body";
        EXPECT_GT(ball.y + 0.25f, 1.35f) << "its top shows over the shoulder from behind";
        EXPECT_LT(ball.y, 1.45f) << "below the head";
        // Ball and figure stay inside the runner's lane, which the red blocks leave free.
        EXPECT_LE(std::fabs(ball.x) + 0.25f, 0.4f);
        Parts figure;
        engine::render::BuildFigure(in, {0, 0, 1, 1}, figure);
        const Bounds b = BoundsOf(figure.parts);
        EXPECT_LE(std::max(-b.min.x, b.max.x), 0.4f) << "time " << time;
        EXPECT_GT(b.max.y, 1.8f) << "head on top";
    }
}

TEST(Figure, TheBallGoesOverTheHeadToShootAndWithTheThrowingHand) {
    const auto shoot = Holding(engine::render::PoseKind::Shoot, 0.8f);
    EXPECT_GT(engine::render::HeldBallCentre(shoot).y, 1.95f) << "over the head";
    const auto thrown = Holding(engine::render::PoseKind::Throw, 0.1f);
    Vector3 left, right;
    engine::render::HandPositions(thrown, left, right);
    EXPECT_NEAR((engine::render::HeldBallCentre(thrown) - right).Magnitude(), 0.25f, 0.02f) << "on the throwing palm";
}

}  // namespace
