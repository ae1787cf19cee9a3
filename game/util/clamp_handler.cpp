/*
 * Reads a position or rotation from a transform, limits the axes independently and writes the
 * result back to the same transform. Nothing is kept between calls, so a range holds only as long
 * as callers repeat the clamp after moving the transform.
 */
#include "game/util/clamp_handler.h"

#include <cmath>

namespace {

engine::Vector3 ClampAxes(engine::Vector3 v, const VectorClamp& clamp) {
    return {clamp.X.Clamp(v.x), clamp.Y.Clamp(v.y), clamp.Z.Clamp(v.z)};
}

// Spherical interpolation along the shorter arc; near-equal rotations fall back to a normalised lerp
// where the sine of the angle gets too small to divide by.
engine::Quaternion Slerp(engine::Quaternion a, engine::Quaternion b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation. Flipping b makes the dot product
    // non-negative, which selects the shorter arc.
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa, wb;
    // This branch also catches a dot product rounded to just above 1, for which acos would return
    // NaN.
    if (dot > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float angle = std::acos(dot);
        float sinAngle = std::sin(angle);
        wa = std::sin((1 - t) * angle) / sinAngle;
        wb = std::sin(t * angle) / sinAngle;
    }
    return engine::Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

}  // namespace

void ClampHandler::ClampPosition(engine::Transform& targetTransform, const VectorClamp& vectorClamp) {
    targetTransform.Position(ClampAxes(targetTransform.Position(), vectorClamp));
}

void ClampHandler::ClampLocalPosition(engine::Transform& targetTransform, const VectorClamp& vectorClamp) {
    targetTransform.LocalPosition(ClampAxes(targetTransform.LocalPosition(), vectorClamp));
}

void ClampHandler::ClampLocalRotation(engine::Transform& targetTransform, const VectorClamp& vectorClamp) {
    engine::Quaternion current = targetTransform.LocalRotation();
    engine::Quaternion clamped = engine::Quaternion::Euler(ClampAxes(current.EulerAngles(), vectorClamp));
    // With only Z turned, to 40 degrees, and a Z range of 0..30, one call gives 35 and the next
    // 32.5.
    targetTransform.LocalRotation(Slerp(current, clamped, 0.5f));
}

void ClampHandler::ClampLocalRotationZ(engine::Transform& targetTransform, const ClampVal& clampValZ) {
    engine::Vector3 angles = targetTransform.LocalEulerAngles();
    angles.z = clampValZ.Clamp(angles.z);
    targetTransform.LocalEulerAngles(angles);
}
