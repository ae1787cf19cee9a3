// Column-major 4x4 matrices for the GPU, built from the engine's vectors and quaternions.
#pragma once

#include <array>

#include "engine/core/math.h"

namespace engine::render {

// Starts as the identity, so the factories below set only the cells that differ. Points are
// columns: in A * B, B applies first.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

    float& At(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float At(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    const float* Data() const { return m.data(); }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, col);
                r.At(row, col) = s;
            }
        return r;
    }
    // Takes w as 1 and ignores the bottom row, so it suits poses and views but not a Perspective
    // matrix, which needs the divide by w.
    Vector3 TransformPoint(Vector3 p) const {
        return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
                At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
                At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
    }

    static Mat4 Translation(Vector3 t) {
        Mat4 r;
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        return r;
    }
    static Mat4 Scale(Vector3 s) {
        Mat4 r;
        r.At(0, 0) = s.x;
        r.At(1, 1) = s.y;
        r.At(2, 2) = s.z;
        return r;
    }
    static Mat4 Rotation(Quaternion q) {
        // The columns are the turned unit axes, which is where the matrix sends X, Y and Z.
        const Vector3 x = q * Vector3{1, 0, 0}, y = q * Vector3{0, 1, 0}, z = q * Vector3{0, 0, 1};
        Mat4 r;
        r.At(0, 0) = x.x, r.At(1, 0) = x.y, r.At(2, 0) = x.z;
        r.At(0, 1) = y.x, r.At(1, 1) = y.y, r.At(2, 1) = y.z;
        r.At(0, 2) = z.x, r.At(1, 2) = z.y, r.At(2, 2) = z.z;
        return r;
    }
    // Scale, then turn, then move: with scale 2, no rotation and position x = 5, a point at x = 1
    // lands on 7.
    static Mat4 Pose(Vector3 position, Quaternion rotation, Vector3 scale) {
        return Translation(position) * Rotation(rotation) * Scale(scale);
    }
    // The engine's cameras look down +Z with +Y up and +X right; view space keeps that, and the
    // projection puts the near plane at depth -1 and the far one at +1.
    static Mat4 View(Vector3 eye, Vector3 right, Vector3 up, Vector3 forward) {
        // Inverts the camera's pose by transposing its axes, which holds only if they are unit
        // length and perpendicular. With the eye at z = 10 looking down +Z, a point at z = 12 gets
        // depth 2.
        Mat4 r;
        const Vector3 rows[3] = {right, up, forward};
        for (int i = 0; i < 3; ++i) {
            r.At(i, 0) = rows[i].x;
            r.At(i, 1) = rows[i].y;
            r.At(i, 2) = rows[i].z;
            r.At(i, 3) = -Vector3::Dot(rows[i], eye);
        }
        return r;
    }
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
        // At 90 degrees f is 1. The planes must differ and aspect be non-zero, or the divisions
        // below fail.
        const float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
        Mat4 r;
        r.At(0, 0) = f / aspect;
        r.At(1, 1) = f;
        // With near 1 and far 3 these two cells are 2 and -3: depth 1 gives (2 - 3) / 1 = -1,
        // depth 3 gives (6 - 3) / 3 = 1.
        r.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
        r.At(2, 3) = -2 * farPlane * nearPlane / (farPlane - nearPlane);
        // Copies view depth into w for the perspective divide; the identity's 1 in the corner must
        // go, or w would be depth + 1.
        r.At(3, 2) = 1;
        r.At(3, 3) = 0;
        return r;
    }
    // Pixels, origin bottom-left, to clip space.
    static Mat4 Ortho(float width, float height) {
        Mat4 r;
        // For width 800, x = 0 maps to -1, 400 to 0 and 800 to 1.
        r.At(0, 0) = 2 / width;
        r.At(1, 1) = 2 / height;
        r.At(2, 2) = -1;
        r.At(0, 3) = -1;
        r.At(1, 3) = -1;
        return r;
    }
};

}  // namespace engine::render
