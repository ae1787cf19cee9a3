// What the renderer draws, as boxes: every part of a mesh renderer's model (or its one unit shape) as
// an oriented box around that part's unit-shape vertices, under the pose it is shown in (animator
// offsets included). Boxes hold a little more than the curved shapes inside them, never less.
#pragma once

#include <array>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/math.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/meshes.h"
#include "engine/graphics/render_math.h"

namespace drawn {

using engine::Vector3;

struct Box {
    Vector3 centre;
    std::array<Vector3, 3> axes;  // unit length, at right angles
    std::array<float, 3> half;    // half extents along the axes

    float Top() const;
    // Whether the segment from a to b runs through the box shrunk by `inset` on every side.
    bool Crosses(Vector3 a, Vector3 b, float inset) const;
};

// A unit shape placed by `model`.
Box BoxOf(const engine::render::Mat4& model, engine::render::UnitShape shape);

// Appends the boxes of everything `renderer` draws (nothing for a model shrunk to nothing). The
// figure and its held ball are not boxed here: see FigureBoxes.
void AppendBoxes(const engine::AnimatedOffsets* offsets, const engine::MeshRenderer& renderer, std::vector<Box>& out);

// The runner's figure as drawn: its parts under the shown pose of `figure`, the ball in its hands
// included while that one shows.
void AppendFigureBoxes(const engine::AnimatedOffsets* offsets, const engine::GameObject& figure, std::vector<Box>& out);

// How deep two boxes, or a sphere and a box, cut into each other (0 or less: apart).
float Depth(const Box& a, const Box& b);
float Depth(const Box& box, Vector3 centre, float radius);

}  // namespace drawn
