// The road's models: the machine, the band's belt, the rack, the oil and the barriers.
#include "game/art/road_models.h"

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

namespace road_parts {

using namespace model_kit;

// A flat ellipse lying on the model's XZ plane.
Mat4 EllipseAt(Vector3 centre, float width, float depth, float height, float turnDegrees = 0) {
    return Mat4::Translation(centre) * Mat4::Rotation(Quaternion::Euler(0, turnDegrees, 0)) *
           Mat4::Scale({width, height * 0.5f, depth});
}

// A vacuum machine beside the road (road top at the origin, the road 10 wide, the land 2 below it): a
// tower on the band's side (+X) and a housing with a rounded top in the material's colour reaching
// from it over the road's right half, its wide dark intake mouth facing the runner (-Z). Over the
// middle of the road it leaves the sky open. A pipe runs from the tower's back down to the band's start.
void VacuumMachine(const SizedModelInput& in, PartSink& sink) {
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
void Belt(const SizedModelInput& in, PartSink& sink) {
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
void Rack(const SizedModelInput& in, PartSink& sink) {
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
void OilPuddle(const SizedModelInput& in, PartSink& sink) {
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
void Barrier(const SizedModelInput& in, PartSink& sink) {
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

}  // namespace road_parts

void BuildVacuumMachine(const SizedModelInput& input, PartSink& sink) { road_parts::VacuumMachine(input, sink); }
void BuildBelt(const SizedModelInput& input, PartSink& sink) { road_parts::Belt(input, sink); }
void BuildRack(const SizedModelInput& input, PartSink& sink) { road_parts::Rack(input, sink); }
void BuildOilPuddle(const SizedModelInput& input, PartSink& sink) { road_parts::OilPuddle(input, sink); }
void BuildBarrier(const SizedModelInput& input, PartSink& sink) { road_parts::Barrier(input, sink); }
