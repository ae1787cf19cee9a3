// The basket's models: the rim, the net, the board and the pole.
#include "game/art/court_models.h"

#include <algorithm>
#include <cmath>

#include "game/art/model_kit.h"

using engine::Color;
using engine::render::Mat4;
using engine::Quaternion;
using engine::Vector3;
using engine::render::Beam;
using engine::render::BoxAt;
using engine::render::PartSink;
using engine::render::UnitShape;

// Named, not anonymous: unity builds put these files beside others with helpers of the same names.
namespace court_parts {

using namespace model_kit;

constexpr float kPi = 3.14159265f;

// The rim: an orange torus level with its origin, and a short bracket back to the board (+Z), whose
// front then stands 0.62 of the rim's diameter behind the rim's centre.
void Hoop(const SizedModelInput& in, PartSink& sink) {
    const Mat4 s = Mat4::Scale(in.scale);
    Add(sink, s * Mat4::Scale(Vector3::One() * kHoopDiameter), UnitShape::Ring, in.color);
    Add(sink, s * BoxAt({0, -0.015f, 0.545f}, {0.08f, 0.03f, 0.15f}), UnitShape::Box, in.color);
    Add(sink, s * BoxAt({0, -0.01f, 0.615f}, {0.18f, 0.12f, 0.02f}), UnitShape::Box, in.color);
}

// The net hangs from the rim in a diamond mesh of strands; `sway` pulls its lower rows aside and
// stretches them, the more the lower the row.
void Net(const SizedModelInput& in, PartSink& sink) {
    constexpr int kAround = 12, kRows = 3;
    constexpr float kStrand = 0.024f;
    const Mat4 s = Mat4::Scale(in.scale);
    auto point = [&](int row, int i) {
        const float t = static_cast<float>(row) / kRows;
        const float angle = (static_cast<float>(i) + 0.5f * static_cast<float>(row)) * 2 * kPi / kAround;
        const float radius = kNetTopRadius + (kNetBottomRadius - kNetTopRadius) * t;
        const float give = t * std::sqrt(t);
        return Vector3{std::cos(angle) * radius + in.sway.x * give, -kNetDepth * t + in.sway.y * t,
                       std::sin(angle) * radius + in.sway.z * give};
    };
    for (int row = 0; row < kRows; ++row)
        for (int i = 0; i < kAround; ++i) {
            const Vector3 a = point(row, i);
            Add(sink, s * Beam(a, point(row + 1, i), kStrand, UnitShape::Box), UnitShape::Box, in.color);
            Add(sink, s * Beam(a, point(row + 1, i - 1), kStrand, UnitShape::Box), UnitShape::Box, in.color);
        }
}

// A board of the scale's size, white, with a dark edge and the shooter's square over the rim; its
// front faces -Z.
void Backboard(const SizedModelInput& in, PartSink& sink) {
    const Vector3 size = in.scale;
    Add(sink, BoxAt({}, size), UnitShape::Box, in.color);
    constexpr float kEdge = 0.08f;
    const float front = -size.z * 0.5f - 0.004f;
    const float depth = size.z + 0.02f;
    Add(sink, BoxAt({0, size.y * 0.5f - kEdge * 0.5f, 0}, {size.x, kEdge, depth}), UnitShape::Box, kDarkSteel);
    Add(sink, BoxAt({0, -size.y * 0.5f + kEdge * 0.5f, 0}, {size.x, kEdge, depth}), UnitShape::Box, kDarkSteel);
    Add(sink, BoxAt({size.x * 0.5f - kEdge * 0.5f, 0, 0}, {kEdge, size.y, depth}), UnitShape::Box, kDarkSteel);
    Add(sink, BoxAt({-size.x * 0.5f + kEdge * 0.5f, 0, 0}, {kEdge, size.y, depth}), UnitShape::Box, kDarkSteel);
    // The square over the rim, its lower edge near the rim's height (a sixth of the board up).
    constexpr float kLine = 0.08f;
    const float kWidth = size.x * 0.45f, kHeight = size.y * 0.5f;
    const float bottom = -size.y * 0.5f + size.y * 0.16f;
    const Vector3 c{0, bottom + kHeight * 0.5f, front};
    Add(sink, BoxAt(c + Vector3{0, kHeight * 0.5f, 0}, {kWidth, kLine, 0.01f}), UnitShape::Box, kLineRed);
    Add(sink, BoxAt(c - Vector3{0, kHeight * 0.5f, 0}, {kWidth, kLine, 0.01f}), UnitShape::Box, kLineRed);
    Add(sink, BoxAt(c + Vector3{kWidth * 0.5f, 0, 0}, {kLine, kHeight, 0.01f}), UnitShape::Box, kLineRed);
    Add(sink, BoxAt(c - Vector3{kWidth * 0.5f, 0, 0}, {kLine, kHeight, 0.01f}), UnitShape::Box, kLineRed);
}

// A post rising from its origin (on the ground) to scale.y, an arm reaching scale.z forward (-Z) to
// the back of the board at the top, a brace under the arm, a cap and a foot.
void BasketPole(const SizedModelInput& in, PartSink& sink) {
    const float height = in.scale.y, reach = in.scale.z, thick = 0.28f * in.scale.x;
    Add(sink, CylinderAt({0, height * 0.5f, 0}, thick, height), UnitShape::Cylinder, in.color);
    Add(sink, BoxAt({0, 0.12f, 0}, {thick * 3.5f, 0.24f, thick * 3.5f}), UnitShape::Box, kDarkSteel);
    Add(sink, Beam({0, height - 0.1f, 0}, {0, height - 0.1f, -reach}, thick * 0.8f, UnitShape::Box), UnitShape::Box,
        in.color);
    Add(sink, Beam({0, height - 1.1f, 0}, {0, height - 0.3f, -reach}, thick * 0.5f, UnitShape::Box), UnitShape::Box,
        in.color);
    Add(sink, BoxAt({0, height, 0}, {thick * 1.2f, 0.12f, thick * 1.2f}), UnitShape::Box, kDarkSteel);
}

}  // namespace court_parts

void BuildHoop(const SizedModelInput& input, PartSink& sink) { court_parts::Hoop(input, sink); }
void BuildNet(const SizedModelInput& input, PartSink& sink) { court_parts::Net(input, sink); }
void BuildBackboard(const SizedModelInput& input, PartSink& sink) { court_parts::Backboard(input, sink); }
void BuildBasketPole(const SizedModelInput& input, PartSink& sink) { court_parts::BasketPole(input, sink); }
