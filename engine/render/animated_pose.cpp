/*
 * Lays animation offsets over the scene's transforms, which are only read, to get the matrices,
 * field of view and rectangles used for drawing. ShownModel recomposes the part of the parent
 * chain that offsets touch; ShownCanvasRect measures an element from that matrix, and ShownHudBox
 * maps the result to the screen. Where no offset applies, the plain value comes back.
 */
#include "engine/render/animated_pose.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/camera.h"

namespace engine::render {
namespace {

constexpr int kMaxDepth = 64;

float ColumnLength(const Mat4& m, int column) {
    return std::sqrt(m.At(0, column) * m.At(0, column) + m.At(1, column) * m.At(1, column) + m.At(2, column) * m.At(2, column));
}

Mat4 WorldPose(const Transform& t) { return Mat4::Pose(t.Position(), t.Rotation(), t.LossyScale()); }

Mat4 ShownLocal(const Transform& t, const AnimatedOffset* offset) {
    if (!offset) return Mat4::Pose(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    // The position offset is added in the parent's space, while the rotation offset is multiplied
    // on the right and so turns about the object's own axes.
    return Mat4::Pose(t.LocalPosition() + offset->position, t.LocalRotation() * offset->rotation,
                      Vector3::Scale(t.LocalScale(), offset->scale));
}

}  // namespace

Mat4 ShownModel(const AnimatedOffsets* offsets, const Transform& transform) {
    if (!offsets || offsets->Empty()) return WorldPose(transform);
    // The chain from the object up, and the highest link that carries an offset.
    const Transform* chain[kMaxDepth];
    const AnimatedOffset* found[kMaxDepth];
    int depth = 0, highest = -1;
    for (const Transform* t = &transform; t && depth < kMaxDepth; t = t->Parent(), ++depth) {
        chain[depth] = t;
        found[depth] = offsets->Find(*t);
        if (found[depth]) highest = depth;
    }
    if (highest < 0) return WorldPose(transform);
    // Above the highest offset the plain world pose; from there down, local poses with their offsets.
    const Transform* above = chain[highest]->Parent();
    Mat4 model = above ? WorldPose(*above) : Mat4{};
    // Runs from the highest link down to the object: with highest = 2 the result is above * local2
    // * local1 * local0.
    for (int i = highest; i >= 0; --i) model = model * ShownLocal(*chain[i], found[i]);
    return model;
}

float ShownFieldOfView(const AnimatedOffsets* offsets, const Camera& camera) {
    const AnimatedOffset* offset = offsets ? offsets->Find(camera.GetTransform()) : nullptr;
    if (!offset) return camera.FieldOfView();
    // The clamp applies only with an offset: 60 plus 150 gives 179, not 210, which no perspective
    // projection could use.
    return std::clamp(camera.FieldOfView() + offset->fieldOfView, 1.0f, 179.0f);
}

Rect ShownCanvasRect(const AnimatedOffsets* offsets, const UIElement& element) {
    const Rect plain = element.CanvasRect();
    const Canvas* canvas = element.GetCanvas();
    if (!offsets || offsets->Empty() || !canvas) return plain;
    const Transform& space = canvas->GetTransform();
    bool moved = false;
    // The walk stops before the canvas's transform, so an offset on the canvas alone keeps the
    // plain rectangle.
    for (const Transform* t = &element.GetTransform(); t && t != &space && !moved; t = t->Parent()) moved = offsets->Find(*t);
    if (!moved) return plain;
    // As UIElement::CanvasRect, from the drawn matrix.
    const Mat4 shown = ShownModel(offsets, element.GetTransform());
    const Vector3 centre = space.InverseTransformPoint(shown.TransformPoint({0, 0, 0}));
    const Vector3 canvasScale = space.LossyScale();
    // A canvas scale of zero gives size 0 instead of a division by zero.
    auto ratio = [](float a, float b) { return b != 0 ? std::fabs(a / b) : 0.0f; };
    const Vector2 size = element.Size();
    // Size 100 with a drawn scale of 3 on a canvas of scale 2 gives a half width of 75.
    const Vector2 half{size.x * ratio(ColumnLength(shown, 0), canvasScale.x) * 0.5f,
                       size.y * ratio(ColumnLength(shown, 1), canvasScale.y) * 0.5f};
    const Vector2 c{centre.x, centre.y};
    return {c - half, c + half};
}

Rect ShownHudBox(const AnimatedOffsets* offsets, const Canvas& canvas, Vector2 screen, const UIElement& element) {
    const Rect r = ShownCanvasRect(offsets, element);
    return {canvas.CanvasToScreen(r.min, screen), canvas.CanvasToScreen(r.max, screen)};
}

}  // namespace engine::render
