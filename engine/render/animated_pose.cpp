#include "engine/render/animated_pose.h"

#include <algorithm>

#include "engine/physics/camera.h"

namespace engine::render {
namespace {

constexpr int kMaxDepth = 64;

Mat4 WorldPose(const Transform& t) { return Mat4::Pose(t.Position(), t.Rotation(), t.LossyScale()); }

Mat4 ShownLocal(const Transform& t, const AnimatedOffset* offset) {
    if (!offset) return Mat4::Pose(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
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
    for (int i = highest; i >= 0; --i) model = model * ShownLocal(*chain[i], found[i]);
    return model;
}

float ShownFieldOfView(const AnimatedOffsets* offsets, const Camera& camera) {
    const AnimatedOffset* offset = offsets ? offsets->Find(camera.GetTransform()) : nullptr;
    if (!offset) return camera.FieldOfView();
    return std::clamp(camera.FieldOfView() + offset->fieldOfView, 1.0f, 179.0f);
}

}  // namespace engine::render
