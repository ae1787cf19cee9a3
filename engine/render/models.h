// The game's models, each a handful of unit shapes (meshes.h) placed in the model's own frame: the
// object's position and rotation, without its scale. Each builder says how it reads the scale: most
// are drawn at the scale's size (a uniform scale grows them), the sized ones (backboard, pole, belt,
// puddle, barrier) take their dimensions from it. Builders only describe parts, so tests measure
// exactly what the renderer draws.
#pragma once

#include "engine/core/math.h"
#include "engine/graphics/graphics.h"
#include "engine/render/meshes.h"
#include "engine/render/render_math.h"

namespace engine::render {

struct ModelPart {
    Mat4 local;  // unit shape to the model's frame
    UnitShape shape;
    Color color;
    int kind;  // MeshKind
};

class PartSink {
public:
    virtual void Add(const ModelPart& part) = 0;

protected:
    ~PartSink() = default;
};

struct ModelInput {
    Vector3 scale{1, 1, 1};
    Color color{1, 1, 1, 1};   // the material's colour
    Vector2 textureOffset;     // the belt's scroll
    Vector3 sway;              // the net's give (NetSway::Offset)
};

// Whether a shape is drawn by BuildModel (the unit shapes, the basketball, the figure and the held ball
// are drawn elsewhere).
bool IsModel(MeshShape shape);
void BuildModel(MeshShape shape, const ModelInput& input, PartSink& sink);

// Placement helpers, in the model's frame.
Mat4 BoxAt(Vector3 centre, Vector3 size);
Mat4 SphereAt(Vector3 centre, float diameter);
// A box, cylinder or capsule of `thickness` reaching from a to b.
Mat4 Beam(Vector3 a, Vector3 b, float thickness, UnitShape shape);

// The hoop's ring: outer diameter at scale 1 (the unit ring's), and the tube's thickness.
inline constexpr float kHoopDiameter = 1.0f;
// How far the net hangs below its rim at rest, and its rim and bottom radius (scale 1).
inline constexpr float kNetDepth = 0.75f, kNetTopRadius = 0.44f, kNetBottomRadius = 0.27f;

}  // namespace engine::render
