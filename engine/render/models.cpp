#include "engine/render/models.h"

#include <algorithm>
#include <cmath>

#include "engine/render/shaders.h"

namespace engine::render {
// Named, not anonymous: unity builds put these files beside others with helpers of the same names.
namespace model_parts {

constexpr float kPi = 3.14159265f;
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSteel{0.36f, 0.39f, 0.46f, 1};
constexpr Color kDarkSteel{0.2f, 0.22f, 0.26f, 1};
constexpr Color kPipe{0.78f, 0.8f, 0.84f, 1};
constexpr Color kHole{0.04f, 0.04f, 0.05f, 1};
constexpr Color kLineRed{0.9f, 0.28f, 0.1f, 1};

void Add(PartSink& sink, const Mat4& local, UnitShape shape, Color color, int kind = kPlain) {
    sink.Add({local, shape, color, kind});
}

// A cylinder of `diameter` whose axis runs along Y, `height` tall.
Mat4 CylinderAt(Vector3 centre, float diameter, float height) {
    return Mat4::Translation(centre) * Mat4::Scale({diameter, height * 0.5f, diameter});
}

// A flat ellipse lying on the model's XZ plane.
Mat4 EllipseAt(Vector3 centre, float width, float depth, float height, float turnDegrees = 0) {
    return Mat4::Translation(centre) * Mat4::Rotation(Quaternion::Euler(0, turnDegrees, 0)) *
           Mat4::Scale({width, height * 0.5f, depth});
}

// The rim: an orange torus level with its origin, and a short bracket back to the board (+Z), whose
// front then stands 0.62 of the rim's diameter behind the rim's centre.
void Hoop(const ModelInput& in, PartSink& sink) {
    const Mat4 s = Mat4::Scale(in.scale);
    Add(sink, s * Mat4::Scale(Vector3::One() * kHoopDiameter), UnitShape::Ring, in.color);
    Add(sink, s * BoxAt({0, -0.015f, 0.545f}, {0.08f, 0.03f, 0.15f}), UnitShape::Box, in.color);
    Add(sink, s * BoxAt({0, -0.01f, 0.615f}, {0.18f, 0.12f, 0.02f}), UnitShape::Box, in.color);
}

// The net hangs from the rim in a diamond mesh of strands; `sway` pulls its lower rows aside and
// stretches them, the more the lower the row.
void Net(const ModelInput& in, PartSink& sink) {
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
void Backboard(const ModelInput& in, PartSink& sink) {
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
void BasketPole(const ModelInput& in, PartSink& sink) {
    const float height = in.scale.y, reach = in.scale.z, thick = 0.28f * in.scale.x;
    Add(sink, CylinderAt({0, height * 0.5f, 0}, thick, height), UnitShape::Cylinder, in.color);
    Add(sink, BoxAt({0, 0.12f, 0}, {thick * 3.5f, 0.24f, thick * 3.5f}), UnitShape::Box, kDarkSteel);
    Add(sink, Beam({0, height - 0.1f, 0}, {0, height - 0.1f, -reach}, thick * 0.8f, UnitShape::Box), UnitShape::Box,
        in.color);
    Add(sink, Beam({0, height - 1.1f, 0}, {0, height - 0.3f, -reach}, thick * 0.5f, UnitShape::Box), UnitShape::Box,
        in.color);
    Add(sink, BoxAt({0, height, 0}, {thick * 1.2f, 0.12f, thick * 1.2f}), UnitShape::Box, kDarkSteel);
}

// A vacuum machine beside the road (road top at the origin, the road 10 wide, the land 2 below it): a
// tower on the band's side (+X) and a housing with a rounded top in the material's colour reaching
// from it over the road's right half, its wide dark intake mouth facing the runner (-Z). Over the
// middle of the road it leaves the sky open. A pipe runs from the tower's back down to the band's start.
void VacuumMachine(const ModelInput& in, PartSink& sink) {
    const Mat4 s = Mat4::Scale(in.scale);
    constexpr float kTowerX = 6.3f, kHoodLeft = 1.3f, kHoodRight = 5.6f;
    constexpr float kHoodX = (kHoodLeft + kHoodRight) * 0.5f, kHoodWidth = kHoodRight - kHoodLeft;
    // The tower stands on the land and rises over the hood.
    Add(sink, s * BoxAt({kTowerX, 1.8f, 0}, {1.6f, 7.6f, 2.0f}), UnitShape::Box, in.color);
    Add(sink, s * BoxAt({kTowerX, -1.9f, 0}, {2.2f, 0.2f, 2.4f}), UnitShape::Box, kDarkSteel);
    Add(sink, s * BoxAt({kTowerX, 5.65f, 0}, {1.7f, 0.12f, 2.1f}), UnitShape::Box, kDarkSteel);
    // The housing, with its rounded top half sunk in, and a dark band round it.
    Add(sink, s * BoxAt({kHoodX, 3.3f, 0}, {kHoodWidth, 2.2f, 1.8f}), UnitShape::Box, in.color);
    Add(sink, s * Mat4::Translation({kHoodX, 4.4f, 0}) * Mat4::Rotation(Quaternion::Euler(0, 0, 90)) *
                  Mat4::Scale({1.8f, kHoodWidth * 0.5f, 1.8f}),
        UnitShape::Cylinder, in.color);
    Add(sink, s * BoxAt({kHoodX, 2.45f, 0}, {kHoodWidth + 0.1f, 0.16f, 1.84f}), UnitShape::Box, kDarkSteel);
    // A brace from the tower under the housing.
    Add(sink, s * Beam({kTowerX - 0.8f, 0.6f, 0}, {kHoodX, 2.2f, 0}, 0.28f, UnitShape::Box), UnitShape::Box, kSteel);
    // The mouth: a lip and the dark opening inside it, a little proud of the housing's front.
    const Mat4 facing = Mat4::Rotation(Quaternion::Euler(90, 0, 0));
    Add(sink, s * Mat4::Translation({kHoodX - 0.35f, 3.25f, -0.95f}) * facing * Mat4::Scale({3.4f, 0.12f, 1.5f}),
        UnitShape::Cylinder, kDarkSteel);
    Add(sink, s * Mat4::Translation({kHoodX - 0.35f, 3.25f, -1.0f}) * facing * Mat4::Scale({3.0f, 0.12f, 1.15f}),
        UnitShape::Cylinder, kHole);
    // A beacon on top that reads as "working".
    Add(sink, s * CylinderAt({kTowerX, 5.9f, 0}, 0.36f, 0.3f), UnitShape::Cylinder, Color{0.95f, 0.2f, 0.15f, 1});
    // The pipe, from the tower's back down to the band.
    const Vector3 bends[] = {{kTowerX - 0.2f, 4.2f, 0.8f}, {6.1f, 3.4f, 2.6f}, {6, -1.2f, 8.6f}};
    constexpr float kPipeWidth = 0.7f;
    for (int i = 0; i + 1 < 3; ++i)
        Add(sink, s * Beam(bends[i], bends[i + 1], kPipeWidth, UnitShape::Cylinder), UnitShape::Cylinder, kPipe);
    // A collar hides the seam at the bend (cylinders cost an eighth of a sphere).
    const Vector3 along = (bends[2] - bends[0]).Normalized() * 0.25f;
    Add(sink, s * Beam(bends[1] - along, bends[1] + along, kPipeWidth * 1.2f, UnitShape::Cylinder), UnitShape::Cylinder,
        kDarkSteel);
    // The nozzle over the band.
    Add(sink, s * Beam({6, -0.85f, 8.1f}, {6, -1.35f, 8.8f}, kPipeWidth * 1.35f, UnitShape::Cylinder), UnitShape::Cylinder,
        kDarkSteel);
}

// A conveyor belt of the scale's size (width, thickness, length along Z): the dark belt, cross slats
// that run towards +Z as the material's texture offset scrolls, side rails, end rollers and legs.
void Belt(const ModelInput& in, PartSink& sink) {
    const float width = in.scale.x, thick = in.scale.y, length = in.scale.z;
    if (length <= 0 || width <= 0) return;
    Add(sink, BoxAt({}, in.scale), UnitShape::Box, in.color);
    for (float side : {-1.0f, 1.0f})
        Add(sink, BoxAt({side * (width * 0.5f + 0.06f), 0.06f, 0}, {0.12f, thick + 0.16f, length}), UnitShape::Box,
            kSteel);
    for (float end : {-1.0f, 1.0f})
        Add(sink, Mat4::Translation({0, 0, end * length * 0.5f}) * Mat4::Rotation(Quaternion::Euler(0, 0, 90)) *
                      Mat4::Scale({thick * 1.3f, width * 0.5f + 0.1f, thick * 1.3f}),
            UnitShape::Cylinder, kDarkSteel);
    // One texture unit of scroll moves the slats this far; the offset falls as the belt runs.
    constexpr float kUnitsPerScroll = 3.0f, kSpacing = 0.7f;
    const int count = std::max(1, static_cast<int>(length / kSpacing));
    const float span = static_cast<float>(count) * kSpacing;
    float shift = std::fmod(-in.textureOffset.y * kUnitsPerScroll, span);
    if (shift < 0) shift += span;
    const Color slat{0.42f, 0.44f, 0.5f, 1};
    for (int i = 0; i < count; ++i) {
        const float z = std::fmod(static_cast<float>(i) * kSpacing + shift, span) - span * 0.5f;
        Add(sink, BoxAt({0, thick * 0.5f + 0.01f, z}, {width * 0.94f, 0.02f, 0.2f}), UnitShape::Box, slat);
    }
    // Down to the ground under the band, which is the world's floor.
    const float kLegHeight = 0.5f;
    const int legs = std::max(2, static_cast<int>(length / 6) + 1);
    for (int i = 0; i < legs; ++i) {
        const float z = -length * 0.5f + 0.4f + (length - 0.8f) * static_cast<float>(i) / static_cast<float>(legs - 1);
        for (float side : {-1.0f, 1.0f})
            Add(sink, BoxAt({side * width * 0.42f, -thick * 0.5f - kLegHeight * 0.5f, z}, {0.14f, kLegHeight, 0.14f}),
                UnitShape::Box, kDarkSteel);
    }
}

// The rack beside the band: a tray with a cup for each of its five places (0.6 apart along X, the
// balls' centres 0.4 over the origin), a back panel in the material's colour and legs. An empty cup
// shows its dark inside; a ball sits in it.
void Rack(const ModelInput& in, PartSink& sink) {
    const Mat4 s = Mat4::Scale(in.scale);
    Add(sink, s * BoxAt({0, 0.05f, 0}, {3.3f, 0.14f, 0.8f}), UnitShape::Box, kSteel);
    Add(sink, s * BoxAt({0, 0.45f, 0.38f}, {3.3f, 0.7f, 0.08f}), UnitShape::Box, in.color);
    Add(sink, s * BoxAt({0, 0.82f, 0.38f}, {3.4f, 0.08f, 0.12f}), UnitShape::Box, kDarkSteel);
    for (int i = 0; i < 5; ++i) {
        const float x = -1.2f + 0.6f * static_cast<float>(i);
        Add(sink, s * CylinderAt({x, 0.2f, 0}, 0.44f, 0.12f), UnitShape::Cylinder, kWhite);
        Add(sink, s * CylinderAt({x, 0.21f, 0}, 0.34f, 0.12f), UnitShape::Cylinder, kHole);
    }
    for (float x : {-1.5f, 1.5f})
        for (float z : {-0.3f, 0.3f})
            Add(sink, s * BoxAt({x, -0.55f, z}, {0.12f, 1.1f, 0.12f}), UnitShape::Box, kDarkSteel);
}

// A puddle of oil of the scale's footprint (width X, depth Z, thickness Y): a dark blob with an
// uneven edge, a few see-through sheens and drops around it, so it reads as wet rather than as a hole.
void OilPuddle(const ModelInput& in, PartSink& sink) {
    const float w = in.scale.x, d = in.scale.z, h = std::max(in.scale.y, 0.01f);
    Add(sink, EllipseAt({}, w * 0.94f, d * 0.8f, h), UnitShape::Cylinder, in.color);
    const struct {
        float x, z, w, d;
    } lobes[] = {{-0.32f, 0.12f, 0.34f, 1.0f}, {-0.05f, -0.15f, 0.4f, 0.95f}, {0.28f, 0.1f, 0.38f, 1.05f},
                 {0.4f, -0.2f, 0.18f, 0.7f},   {-0.42f, -0.22f, 0.14f, 0.6f}};
    for (const auto& l : lobes) Add(sink, EllipseAt({l.x * w, 0, l.z * d}, l.w * w, l.d * d, h), UnitShape::Cylinder, in.color);
    // Drops: small dark discs off the edge.
    const struct {
        float x, z, size;
    } drops[] = {{-0.47f, 0.55f, 0.1f}, {0.12f, 0.62f, 0.07f}, {0.46f, -0.58f, 0.09f}, {-0.2f, -0.62f, 0.06f}};
    for (const auto& p : drops) Add(sink, EllipseAt({p.x * w, 0, p.z * d}, p.size * d * 2, p.size * d * 2, h), UnitShape::Cylinder, in.color);
    // Sheen: pale, see-through streaks on the surface, and an oily tint.
    const float top = h * 0.5f + 0.006f;
    const Color sheen{0.8f, 0.85f, 1.0f, 0.5f}, tint{0.5f, 0.3f, 0.7f, 0.45f}, glint{1, 1, 1, 0.85f};
    Add(sink, EllipseAt({-0.2f * w, top, 0.05f * d}, 0.3f * w, 0.3f * d, 0.004f, 8), UnitShape::Cylinder, sheen);
    Add(sink, EllipseAt({0.24f * w, top, -0.1f * d}, 0.22f * w, 0.26f * d, 0.004f, -6), UnitShape::Cylinder, sheen);
    Add(sink, EllipseAt({0.02f * w, top + 0.002f, 0.15f * d}, 0.34f * w, 0.3f * d, 0.004f), UnitShape::Cylinder, tint);
    Add(sink, EllipseAt({-0.26f * w, top + 0.004f, 0.04f * d}, 0.08f * w, 0.1f * d, 0.004f), UnitShape::Cylinder, glint);
    Add(sink, EllipseAt({0.3f * w, top + 0.004f, -0.12f * d}, 0.05f * w, 0.07f * d, 0.004f), UnitShape::Cylinder, glint);
}

// A road barrier filling the scale's box: a red and white striped wall between two dark posts, with
// feet and a top rail in the material's colour.
void Barrier(const ModelInput& in, PartSink& sink) {
    const Vector3 size = in.scale;
    if (size.x <= 0) return;
    constexpr float kPost = 0.16f;
    const float inner = std::max(size.x - 2 * kPost, 0.01f);
    const int stripes = std::max(1, static_cast<int>(std::lround(inner / 0.45f)));
    const float stripe = inner / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i) {
        const float x = -inner * 0.5f + stripe * (static_cast<float>(i) + 0.5f);
        Add(sink, BoxAt({x, -0.04f, 0}, {stripe, size.y - 0.08f, size.z * 0.7f}), UnitShape::Box,
            i % 2 == 0 ? in.color : kWhite);
    }
    Add(sink, BoxAt({0, size.y * 0.5f - 0.06f, 0}, {size.x, 0.12f, size.z * 0.8f}), UnitShape::Box, in.color);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (size.x * 0.5f - kPost * 0.5f);
        Add(sink, BoxAt({x, 0, 0}, {kPost, size.y, size.z * 0.8f}), UnitShape::Box, kDarkSteel);
        // Feet along the road, inside the box: the block's volume is the box.
        Add(sink, BoxAt({x, -size.y * 0.5f + 0.05f, 0}, {kPost, 0.1f, size.z}), UnitShape::Box, kDarkSteel);
    }
}

}  // namespace model_parts

Mat4 BoxAt(Vector3 centre, Vector3 size) { return Mat4::Translation(centre) * Mat4::Scale(size); }

Mat4 SphereAt(Vector3 centre, float diameter) {
    return Mat4::Translation(centre) * Mat4::Scale({diameter, diameter, diameter});
}

Mat4 Beam(Vector3 a, Vector3 b, float thickness, UnitShape shape) {
    const Vector3 d = b - a;
    const float length = d.Magnitude();
    if (length <= 1e-6f) return Mat4::Translation(a) * Mat4::Scale({0, 0, 0});
    const Vector3 y = d / length;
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

bool IsModel(MeshShape shape) {
    switch (shape) {
        case MeshShape::Hoop:
        case MeshShape::Net:
        case MeshShape::Backboard:
        case MeshShape::BasketPole:
        case MeshShape::VacuumMachine:
        case MeshShape::Belt:
        case MeshShape::Rack:
        case MeshShape::OilPuddle:
        case MeshShape::Barrier: return true;
        default: return false;
    }
}

void BuildModel(MeshShape shape, const ModelInput& input, PartSink& sink) {
    switch (shape) {
        case MeshShape::Hoop: model_parts::Hoop(input, sink); break;
        case MeshShape::Net: model_parts::Net(input, sink); break;
        case MeshShape::Backboard: model_parts::Backboard(input, sink); break;
        case MeshShape::BasketPole: model_parts::BasketPole(input, sink); break;
        case MeshShape::VacuumMachine: model_parts::VacuumMachine(input, sink); break;
        case MeshShape::Belt: model_parts::Belt(input, sink); break;
        case MeshShape::Rack: model_parts::Rack(input, sink); break;
        case MeshShape::OilPuddle: model_parts::OilPuddle(input, sink); break;
        case MeshShape::Barrier: model_parts::Barrier(input, sink); break;
        default: break;
    }
}

}  // namespace engine::render
