// A model: a handful of unit shapes (meshes.h) that a game's code composes each frame from the object
// that shows it. The engine draws the parts and knows no model of its own; a game registers its models
// by name (model_registry.h), and scene files name them in a MeshRenderer's `_shape`.
#pragma once

#include "engine/core/math.h"
#include "engine/graphics/meshes.h"
#include "engine/graphics/render_math.h"
#include "engine/graphics/surface_kinds.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace engine::render {

struct ModelPart {
    Mat4 local;  // unit shape to the model's frame (see ModelPlacement)
    UnitShape shape;
    Color color;
    SurfaceKind kind = kPlainSurface;
    Color accent{0, 0, 0, 1};  // the surface kind's second colour (a ball's lines)
};

class PartSink {
public:
    virtual void Add(const ModelPart& part) = 0;

protected:
    ~PartSink() = default;
};

// Where a model's parts are placed.
enum class ModelPlacement {
    // In the object's frame as shown, its scale included; skipped when its view sphere is off screen.
    Shown,
    // In the object's frame without its scale, which the builder reads as the model's size; never
    // skipped (such models are few and large).
    Sized,
    // In world space: the builder places itself (a ball drawn in another object's hands).
    World,
};

// What a builder reads: the renderer it draws, its pose as shown and the scale taken out of it.
class ModelInput {
public:
    virtual const MeshRenderer& Renderer() const = 0;
    // The object's model matrix as shown this frame, animator curve offsets included.
    virtual const Mat4& Shown() const = 0;
    // Another object's, the same way.
    virtual Mat4 ShownOf(const Transform& transform) const = 0;
    // The shown scale (for Sized models; one each way otherwise).
    virtual Vector3 Scale() const = 0;

protected:
    ~ModelInput() = default;
};

// Placement helpers, in the model's frame.
Mat4 BoxAt(Vector3 centre, Vector3 size);
Mat4 SphereAt(Vector3 centre, float diameter);
// A box, cylinder or capsule of `thickness` reaching from a to b.
Mat4 Beam(Vector3 a, Vector3 b, float thickness, UnitShape shape);

}  // namespace engine::render
