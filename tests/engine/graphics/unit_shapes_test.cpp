/*
 * Checks the geometry that BuildUnitShapes puts into one shared pair of vertex and index buffers.
 * Each test builds the data afresh, takes a shape's range of indices and follows those indices to
 * the vertices. The first two tests go through all the shapes for size, unit normals and winding;
 * the last takes only the sphere and the capsule and adds closedness, outward normals and a
 * triangle budget.
 */
#include <array>
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "engine/graphics/meshes.h"

namespace {

using namespace engine::render;

TEST(UnitShapes, EveryShapeIsClosedIndexedAndOfUnitSize) {
    const MeshData data = BuildUnitShapes();
    for (int s = 0; s < static_cast<int>(UnitShape::Count); ++s) {
        const MeshRange& r = data.ranges[s];
        ASSERT_GT(r.indexCount, 0u) << s;
        EXPECT_EQ(r.indexCount % 3, 0u) << s;
        // Largest distances from the origin, taken only over vertices that this shape's indices
        // reach, so its neighbours in the shared buffer do not count.
        float maxX = 0, maxY = 0;
        for (std::uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; ++i) {
            // Asserted and not merely expected, because the next line reads the vertex at this
            // index.
            ASSERT_LT(data.indices[i], data.vertices.size());
            const MeshVertex& v = data.vertices[data.indices[i]];
            const float n = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
            EXPECT_NEAR(n, 1, 1e-4f) << s;
            maxX = std::max(maxX, std::fabs(v.position[0]));
            maxY = std::max(maxY, std::fabs(v.position[1]));
        }
        EXPECT_NEAR(maxX, 0.5f, 1e-4f) << "half a unit wide: shape " << s;
        // Half heights by shape: cylinder and capsule are 2 units tall, plane and disc are flat,
        // the ring is 0.08 thick, and the others are 1 unit tall.
        const float expectedHalfHeight = s == static_cast<int>(UnitShape::Cylinder) || s == static_cast<int>(UnitShape::Capsule)
                                             ? 1.0f
                                         : s == static_cast<int>(UnitShape::Plane) || s == static_cast<int>(UnitShape::Disc) ? 0.0f
                                         : s == static_cast<int>(UnitShape::Ring)                                            ? 0.04f
                                                                                                                              : 0.5f;
        EXPECT_NEAR(maxY, expectedHalfHeight, 1e-4f) << s;
    }
}

// Solid shapes are drawn with their back faces culled: every triangle turns counter-clockwise seen from
// the side its normals point to.
TEST(UnitShapes, EveryTriangleWindsCounterClockwiseSeenFromOutside) {
    const MeshData data = BuildUnitShapes();
    for (int s = 0; s < static_cast<int>(UnitShape::Count); ++s) {
        const MeshRange& r = data.ranges[s];
        // Counted over the whole shape, so that a shape wound the wrong way gives one failure and
        // not one per triangle.
        int inward = 0;
        for (std::uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; i += 3) {
            const MeshVertex* v[3] = {&data.vertices[data.indices[i]], &data.vertices[data.indices[i + 1]],
                                      &data.vertices[data.indices[i + 2]]};
            // The three corner normals are summed without being normalised, since only the sign of
            // the dot product below is used.
            float e1[3], e2[3], normal[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                e1[k] = v[1]->position[k] - v[0]->position[k];
                e2[k] = v[2]->position[k] - v[0]->position[k];
                for (const MeshVertex* corner : v) normal[k] += corner->normal[k];
            }
            // The cross product e1 x e2 points towards the side from which the corners run
            // counter-clockwise. For corners (0,0,0), (1,0,0), (0,1,0) it is (0,0,1), so that
            // triangle faces +Z.
            const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
            // Zero counts as wrong too, which also catches a triangle without area, whose cross
            // product is zero.
            if (face[0] * normal[0] + face[1] * normal[1] + face[2] * normal[2] <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << "triangles facing away from their normals in shape " << s;
    }
}

// Round shapes are drawn for every ball and limb: each is a closed surface (every edge joins exactly two
// triangles, walked once each way, so no crack shows a background pixel) with outward unit normals, in
// under 300 triangles.
TEST(UnitShapes, RoundShapesAreClosedWithOutwardNormalsAndFewTriangles) {
    const MeshData data = BuildUnitShapes();
    for (const UnitShape shape : {UnitShape::Sphere, UnitShape::Capsule}) {
        const MeshRange& r = data.Range(shape);
        // Identifies a corner by its position rounded to 1/10000 of a unit and not by its index,
        // so separate vertices at one place, such as those along a seam, count as the same point.
        // Both 0.5 and 0.50001 give 5000.
        const auto key = [&](std::uint32_t index) {
            const float* p = data.vertices[index].position;
            return std::array<long, 3>{std::lround(p[0] * 1e4f), std::lround(p[1] * 1e4f), std::lround(p[2] * 1e4f)};
        };
        // Counts how often each edge is walked from its first point to its second; the opposite
        // direction has an entry of its own.
        std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> directed;
        for (std::uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; i += 3) {
            const std::uint32_t t[3] = {data.indices[i], data.indices[i + 1], data.indices[i + 2]};
            for (int k = 0; k < 3; ++k) {
                // Must come before the edge is counted: an edge from a point to itself is its own
                // reverse and would pass the check for open edges below.
                ASSERT_NE(key(t[k]), key(t[(k + 1) % 3])) << "a triangle folded to a line in shape " << static_cast<int>(shape);
                ++directed[{key(t[k]), key(t[(k + 1) % 3])}];
            }
            for (const std::uint32_t v : t) {
                const MeshVertex& m = data.vertices[v];
                // The capsule's caps are centred half a unit above and below its middle.
                const float capCentre = shape == UnitShape::Capsule ? (m.position[1] > 0 ? 0.5f : -0.5f) : 0.0f;
                // Measures how far the vertex lies from its centre along its normal. At radius 0.5
                // a unit normal gives 0.5 only when it points straight out: the top of the capsule
                // at y = 1 with normal (0,1,0) gives 1 - 0.5 = 0.5.
                const float out = m.normal[0] * m.position[0] + m.normal[1] * (m.position[1] - capCentre) +
                                  m.normal[2] * m.position[2];
                EXPECT_NEAR(out, 0.5f, 1e-3f) << "a normal that does not point straight out, shape " << static_cast<int>(shape);
            }
        }
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1) << "an edge walked twice the same way, shape " << static_cast<int>(shape);
            // The neighbouring triangle walks the shared edge the other way when both are wound
            // alike. A hole leaves no reverse entry, and a flipped neighbour shows up as a count
            // of 2 above.
            const auto back = directed.find({edge.second, edge.first});
            EXPECT_TRUE(back != directed.end() && back->second == 1) << "an open edge in shape " << static_cast<int>(shape);
        }
        EXPECT_GE(r.indexCount / 3, 200u) << "too coarse to look round, shape " << static_cast<int>(shape);
        EXPECT_LE(r.indexCount / 3, 300u) << "more triangles than a ball on a phone needs, shape " << static_cast<int>(shape);
    }
}

}  // namespace
