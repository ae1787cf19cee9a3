// Unit shapes generated once at start-up into one vertex and index buffer. Sizes follow the usual
// primitives: sphere diameter 1, box 1x1x1, cylinder and capsule radius 0.5 and height 2, ring (a torus
// in the XZ plane) outer diameter 1, plane 1x1 in XZ facing +Y, disc (for shadows) diameter 1 in XZ.
// Every shape is centred on its origin; its triangles wind counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine::render {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

enum class UnitShape { Sphere, Box, Cylinder, Capsule, Ring, Plane, Disc, Count };

struct MeshRange {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    MeshRange ranges[static_cast<int>(UnitShape::Count)];

    const MeshRange& Range(UnitShape shape) const { return ranges[static_cast<int>(shape)]; }
};

MeshData BuildUnitShapes();

}  // namespace engine::render
