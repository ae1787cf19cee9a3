/*
 * Composes matrices that size a unit shape and move it into a model's frame. Scale applies first
 * and translation last, so the centre is not scaled. Beam also turns the shape, pointing its Y
 * axis from a to b.
 */
#include "engine/graphics/model.h"

#include <cmath>

namespace engine::render {

Mat4 BoxAt(Vector3 centre, Vector3 size) { return Mat4::Translation(centre) * Mat4::Scale(size); }

Mat4 SphereAt(Vector3 centre, float diameter) {
    return Mat4::Translation(centre) * Mat4::Scale({diameter, diameter, diameter});
}

Mat4 Beam(Vector3 a, Vector3 b, float thickness, UnitShape shape) {
    const Vector3 d = b - a;
    const float length = d.Magnitude();
    // Ends that meet give no direction to divide out; zero scale collapses the part to a point.
    if (length <= 1e-6f) return Mat4::Translation(a) * Mat4::Scale({0, 0, 0});
    const Vector3 y = d / length;
    // Crossing with a nearly parallel axis would give almost zero, so beams close to X use Z.
    const Vector3 helper = std::fabs(y.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
    const Vector3 z = Vector3::Cross(helper, y).Normalized();
    const Vector3 x = Vector3::Cross(y, z);
    // The box is one unit along its axis; cylinders and capsules are two.
    const float along = shape == UnitShape::Box ? length : length * 0.5f;
    Mat4 m;
    const Vector3 columns[3] = {x * thickness, y * along, z * thickness};
    for (int c = 0; c < 3; ++c) {
        m.At(0, c) = columns[c].x;
        m.At(1, c) = columns[c].y;
        m.At(2, c) = columns[c].z;
    }
    const Vector3 mid = (a + b) * 0.5f;
    m.At(0, 3) = mid.x;
    m.At(1, 3) = mid.y;
    m.At(2, 3) = mid.z;
    return m;
}

}  // namespace engine::render
