/*
 * Turns what the renderer draws into oriented boxes and measures how those boxes meet lines,
 * spheres and each other. AppendBoxes and AppendFigureBoxes take an object's shown matrix, let its
 * model builder emit parts into a BoxSink, and BoxOf turns each part into a centre, three half
 * sizes and three unit axes. Both add to the caller's list without clearing it. Crosses, Top and
 * the two Depth functions then work on those boxes alone, with depth positive for an overlap and
 * negative for a gap.
 */
#include "tests/e2e/drawn_boxes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/model_registry.h"
#include "engine/render/animated_pose.h"
#include "game/art/game_models.h"
#include "game/art/runner_figure.h"

namespace drawn {
namespace {

using engine::render::Mat4;
using engine::render::UnitShape;

struct Bounds {
    Vector3 min, max;
};

// Each unit shape's extent, from the very vertices the renderer draws.
const Bounds& UnitBounds(UnitShape shape) {
    // Built once, on the first call; later calls only index the table.
    static const std::array<Bounds, static_cast<std::size_t>(UnitShape::Count)> bounds = [] {
        std::array<Bounds, static_cast<std::size_t>(UnitShape::Count)> all{};
        const engine::render::MeshData data = engine::render::BuildUnitShapes();
        for (std::size_t s = 0; s < all.size(); ++s) {
            const engine::render::MeshRange& range = data.Range(static_cast<UnitShape>(s));
            constexpr float big = std::numeric_limits<float>::max();
            // Starts inside out, so the first vertex sets both corners.
            Bounds b{{big, big, big}, {-big, -big, -big}};
            for (std::uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; ++i) {
                const auto& p = data.vertices[data.indices[i]].position;
                b.min = {std::min(b.min.x, p[0]), std::min(b.min.y, p[1]), std::min(b.min.z, p[2])};
                b.max = {std::max(b.max.x, p[0]), std::max(b.max.y, p[1]), std::max(b.max.z, p[2])};
            }
            // A shape without vertices would otherwise keep the inside-out bounds and give a box
            // of huge negative size.
            if (range.indexCount == 0) b = {};
            all[s] = b;
        }
        return all;
    }();
    return bounds[static_cast<std::size_t>(shape)];
}

// Any shape not listed is measured as a plain box.
UnitShape UnitShapeOf(engine::MeshShape shape) {
    switch (shape) {
        case engine::MeshShape::Sphere: return UnitShape::Sphere;
        case engine::MeshShape::Cylinder: return UnitShape::Cylinder;
        case engine::MeshShape::Capsule: return UnitShape::Capsule;
        case engine::MeshShape::Ring: return UnitShape::Ring;
        case engine::MeshShape::Plane: return UnitShape::Plane;
        default: return UnitShape::Box;
    }
}

// For c from 0 to 2, where the matrix sends that local axis: its length is the scale along the
// axis, its direction the axis as shown.
Vector3 Column(const Mat4& m, int c) { return {m.At(0, c), m.At(1, c), m.At(2, c)}; }

// Copies the base matrix, so a temporary may be passed, but refers to the list, which must outlive
// the sink.
class BoxSink final : public engine::render::PartSink {
public:
    BoxSink(const Mat4& base, std::vector<Box>& out) : _base(base), _out(out) {}
    void Add(const engine::render::ModelPart& part) override { _out.push_back(BoxOf(_base * part.local, part.shape)); }

private:
    Mat4 _base;
    std::vector<Box>& _out;
};

// Half the length of the box's shadow on an axis, which must be of unit length. Half sizes of 1
// and 1 turned 45 degrees to the axis give 0.71 + 0.71 = 1.41.
float Projected(const Box& box, Vector3 axis) {
    float r = 0;
    for (int i = 0; i < 3; ++i) r += box.half[static_cast<std::size_t>(i)] * std::fabs(Vector3::Dot(box.axes[static_cast<std::size_t>(i)], axis));
    return r;
}

}  // namespace

float Box::Top() const { return centre.y + Projected(*this, Vector3::Up()); }

// Whether the segment from a to b passes through the box shrunk by `inset` on every side. Each
// axis narrows the stretch of the segment that is inside, as fractions from 0 to 1. For a half
// size of 1, going from -3 to 3 along x gives 2/6 to 4/6, a crossing; stopping at -1 gives 1 to 1,
// a mere touch, which doesn't count.
bool Box::Crosses(Vector3 a, Vector3 b, float inset) const {
    // Slabs in the box's own axes.
    float enter = 0, leave = 1;
    for (std::size_t i = 0; i < 3; ++i) {
        const float h = half[i] - inset;
        // A box no thicker than twice the inset is never crossed, nor is a flat one at inset 0.
        if (h <= 0) return false;
        const float start = Vector3::Dot(a - centre, axes[i]);
        const float along = Vector3::Dot(b - a, axes[i]);
        // A segment parallel to the slab can't be divided by its travel: it is either outside for
        // its whole length or not limited by this axis.
        if (std::fabs(along) < 1e-9f) {
            if (std::fabs(start) >= h) return false;
            continue;
        }
        float t0 = (-h - start) / along, t1 = (h - start) / along;
        // Travelling against the axis meets the far face first.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter >= leave) return false;
    }
    return true;
}

// The unit shape's middle need not be its origin, so the middle is transformed, not just the
// translation read. A column of length 2 with a unit extent of 0.5 gives a half size of 1.
Box BoxOf(const Mat4& model, UnitShape shape) {
    const Bounds& unit = UnitBounds(shape);
    const Vector3 middle = (unit.min + unit.max) * 0.5f, extent = (unit.max - unit.min) * 0.5f;
    Box box;
    box.centre = model.TransformPoint(middle);
    std::array<Vector3, 3> columns{Column(model, 0), Column(model, 1), Column(model, 2)};
    const float extents[3] = {extent.x, extent.y, extent.z};
    for (std::size_t i = 0; i < 3; ++i) {
        const float length = columns[i].Magnitude();
        box.half[i] = length * extents[i];
        // A zero vector marks an axis too short to have a direction; the next loop fills it in.
        box.axes[i] = length > 1e-6f ? columns[i] / length : Vector3{};
    }
    // A flattened axis (a plane, a beam of no length) still needs a direction at right angles.
    for (std::size_t i = 0; i < 3; ++i) {
        if (box.axes[i] != Vector3{}) continue;
        const Vector3 a = box.axes[(i + 1) % 3], b = box.axes[(i + 2) % 3];
        // The cyclic order keeps the handedness: for a flattened y, (0,0,1) x (1,0,0) gives
        // (0,1,0).
        box.axes[i] = a != Vector3{} && b != Vector3{} ? Vector3::Cross(a, b).Normalized() : Vector3{};
        // With another axis missing too there is nothing to cross, so the world axis of the same
        // index stands in.
        if (box.axes[i] == Vector3{}) box.axes[i] = i == 0 ? Vector3::Right() : i == 1 ? Vector3::Up() : Vector3::Forward();
    }
    return box;
}

// What a builder reads, as the renderer hands it over.
class OffsetInput final : public engine::render::ModelInput {
public:
    // Keeps references to the renderer and the shown matrix, so it may live no longer than the
    // build call it is made for.
    OffsetInput(const engine::AnimatedOffsets* offsets, const engine::MeshRenderer& renderer, const Mat4& shown, Vector3 scale)
        : _offsets(offsets), _renderer(renderer), _shown(shown), _scale(scale) {}
    const engine::MeshRenderer& Renderer() const override { return _renderer; }
    const Mat4& Shown() const override { return _shown; }
    Mat4 ShownOf(const engine::Transform& t) const override { return engine::render::ShownModel(_offsets, t); }
    Vector3 Scale() const override { return _scale; }

private:
    const engine::AnimatedOffsets* _offsets;
    const engine::MeshRenderer& _renderer;
    const Mat4& _shown;
    Vector3 _scale;
};

void AppendBoxes(const engine::AnimatedOffsets* offsets, const engine::MeshRenderer& renderer, std::vector<Box>& out) {
    const engine::MeshShape shape = renderer.Shape();
    // The figure and its held ball are left to AppendFigureBoxes, so that calling both doesn't add
    // them twice.
    if (shape == GameShape(GameModel::Character) || shape == GameShape(GameModel::HeldBall)) return;
    const Mat4 shown = engine::render::ShownModel(offsets, renderer.GetTransform());
    const engine::ModelDefinition* model = engine::ModelOf(shape);
    if (!model) {
        out.push_back(BoxOf(shown, UnitShapeOf(shape)));
        return;
    }
    if (model->placement != engine::render::ModelPlacement::Sized) {
        // Parts of a World model are already in world space and get no object matrix. Otherwise
        // the shown matrix carries the scale, so the builder is told a scale of one.
        BoxSink sink(model->placement == engine::render::ModelPlacement::World ? Mat4{} : shown, out);
        model->build(OffsetInput(offsets, renderer, shown, Vector3::One()), sink);
        return;
    }
    // As the renderer does: the model is built at the shown scale and placed without it.
    Mat4 base = shown;
    float scale[3];
    for (int c = 0; c < 3; ++c) {
        scale[c] = Column(shown, c).Magnitude();
        // No direction can be recovered from a collapsed axis, so such a model adds no boxes.
        if (scale[c] < 1e-6f) return;
        // Takes the scale out of the base, since the builder already applies it: a shown scale of
        // (2, 1, 4) goes to the builder, and leaving it here would apply it twice.
        for (int r = 0; r < 3; ++r) base.At(r, c) /= scale[c];
    }
    BoxSink sink(base, out);
    model->build(OffsetInput(offsets, renderer, shown, {scale[0], scale[1], scale[2]}), sink);
}

void AppendFigureBoxes(const engine::AnimatedOffsets* offsets, const engine::GameObject& figure, std::vector<Box>& out) {
    const Mat4 base = engine::render::ShownModel(offsets, figure.GetTransform());
    const FigureInput input = FigureFor(figure);
    BoxSink sink(base, out);
    BuildFigure(input, ShownRunnerLook(), sink);
    for (const engine::Transform* child : figure.GetTransform().Children()) {
        const engine::GameObject& object = child->GetGameObject();
        const auto* held = object.GetComponent<engine::MeshRenderer>();
        if (!held || held->Shape() != GameShape(GameModel::HeldBall) || !held->Enabled() || !object.ActiveInHierarchy()) continue;
        // The ball's place comes from the figure's pose, not from the child's own position; only
        // rotation and scale are the child's.
        const Vector3 centre = base.TransformPoint(HeldBallCentre(input));
        out.push_back(BoxOf(Mat4::Translation(centre) * Mat4::Rotation(child->Rotation()) * Mat4::Scale(child->LossyScale()),
                            UnitShape::Sphere));
    }
}

// Separating axis test: the least overlap over both boxes' face axes and the cross products of
// their edges. Two aligned boxes of half size 0.5 with centres 0.8 apart along x overlap by 0.5 +
// 0.5 - 0.8 = 0.2. A negative result means they are apart, by at least that much.
float Depth(const Box& a, const Box& b) {
    const Vector3 between = b.centre - a.centre;
    float depth = std::numeric_limits<float>::max();
    auto test = [&](Vector3 axis) {
        const float length = axis.Magnitude();
        // Parallel edges have no cross product to test; the face axes cover that case.
        if (length < 1e-4f) return;
        axis = axis / length;
        depth = std::min(depth, Projected(a, axis) + Projected(b, axis) - std::fabs(Vector3::Dot(between, axis)));
    };
    for (const Vector3& axis : a.axes) test(axis);
    for (const Vector3& axis : b.axes) test(axis);
    for (const Vector3& u : a.axes)
        for (const Vector3& v : b.axes) test(Vector3::Cross(u, v));
    return depth;
}

// Finds the box's closest point to the sphere's centre by clamping along each axis. With half
// sizes of 1 and a radius of 0.5, a centre at x = 1.2 is 0.2 away, so the depth is 0.3; a centre
// at x = 0.7 is inside, 0.3 from the nearest face, so the depth is 0.5 + 0.3 = 0.8.
float Depth(const Box& box, Vector3 centre, float radius) {
    const Vector3 d = centre - box.centre;
    Vector3 closest = box.centre;
    float inside = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < 3; ++i) {
        const float along = Vector3::Dot(d, box.axes[i]);
        closest += box.axes[i] * std::clamp(along, -box.half[i], box.half[i]);
        inside = std::min(inside, box.half[i] - std::fabs(along));
    }
    const float distance = (centre - closest).Magnitude();
    return distance > 0 ? radius - distance : radius + std::max(inside, 0.0f);
}

}  // namespace drawn
