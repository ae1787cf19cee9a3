/*
 * Checks the pose calculation and the built-in unit meshes as plain numbers, without a GL context.
 * The pose tests map state names to a pose kind and then sample that kind at chosen times. The
 * mesh test walks the index range of each shape through the shared vertex and index arrays,
 * measuring normals and extents.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/character_pose.h"
#include "engine/render/meshes.h"

namespace {

using namespace engine::render;

TEST(CharacterPose, StateNamesPickThePoseLoosely) {
    // Matching ignores case and finds the word inside a longer name. Where two words fit, as in
    // "JumpFall", Fall wins over Jump; a name with no known word, the empty one included, gives
    // Idle.
    const struct {
        const char* name;
        PoseKind kind;
    } cases[] = {
        {"Run", PoseKind::Run},          {"run_loop", PoseKind::Run},       {"Idle", PoseKind::Idle},
        {"", PoseKind::Idle},            {"Dance", PoseKind::Idle},         {"Shoot", PoseKind::Shoot},
        {"FinaleJump", PoseKind::Jump},  {"FinaleThrow", PoseKind::Throw},  {"JumpFall", PoseKind::Fall},
        {"FALL", PoseKind::Fall},
    };
    for (const auto& c : cases) EXPECT_EQ(PoseKindFor(c.name), c.kind) << c.name;
}

TEST(CharacterPose, RunningSwingsOppositeLimbsAndRepeatsEachCycle) {
    const CharacterPose quarter = PoseAt(PoseKind::Run, 0.25f);
    EXPECT_GT(quarter.leftLeg, 20);
    EXPECT_FLOAT_EQ(quarter.rightLeg, -quarter.leftLeg);
    EXPECT_LT(quarter.leftArm * quarter.leftLeg, 0) << "an arm swings against its leg";
    // 3.25 is three whole cycles after 0.25, so the phase is the same; the tolerance allows for
    // float rounding.
    const CharacterPose later = PoseAt(PoseKind::Run, 3.25f);
    EXPECT_NEAR(later.leftLeg, quarter.leftLeg, 1e-3f);
    EXPECT_GT(PoseAt(PoseKind::Shoot, 0.5f).rightArm, 120) << "arms up to shoot";
    EXPECT_LT(PoseAt(PoseKind::Fall, 1).lean, -45) << "falls backwards";
    EXPECT_FLOAT_EQ(PoseAt(PoseKind::Fall, 1).lean, PoseAt(PoseKind::Fall, 5).lean) << "a fall holds its last pose";
}

TEST(UnitShapes, EveryShapeIsClosedIndexedAndOfUnitSize) {
    const MeshData data = BuildUnitShapes();
    for (int s = 0; s < static_cast<int>(UnitShape::Count); ++s) {
        const MeshRange& r = data.ranges[s];
        ASSERT_GT(r.indexCount, 0u) << s;
        EXPECT_EQ(r.indexCount % 3, 0u) << s;
        float maxX = 0, maxY = 0;
        for (std::uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; ++i) {
            // Asserted rather than expected, because the next line reads the vertex at this index.
            ASSERT_LT(data.indices[i], data.vertices.size());
            const MeshVertex& v = data.vertices[data.indices[i]];
            const float n = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
            EXPECT_NEAR(n, 1, 1e-4f) << s;
            maxX = std::max(maxX, std::fabs(v.position[0]));
            maxY = std::max(maxY, std::fabs(v.position[1]));
        }
        EXPECT_NEAR(maxX, 0.5f, 1e-4f) << "half a unit wide: shape " << s;
        // Cylinder and capsule are two units tall, the flat shapes have no height, and the ring is
        // as thick as its tube.
        const float expectedHalfHeight = s == static_cast<int>(UnitShape::Cylinder) || s == static_cast<int>(UnitShape::Capsule)
                                             ? 1.0f
                                         : s == static_cast<int>(UnitShape::Plane) || s == static_cast<int>(UnitShape::Disc) ? 0.0f
                                         : s == static_cast<int>(UnitShape::Ring)                                            ? 0.04f
                                                                                                                              : 0.5f;
        EXPECT_NEAR(maxY, expectedHalfHeight, 1e-4f) << s;
    }
}

}  // namespace
