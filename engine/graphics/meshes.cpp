#include "engine/graphics/meshes.h"

#include <cmath>

namespace engine::render {
namespace {

constexpr float kPi = 3.14159265f;
// Round shapes are drawn many times a frame (every ball, every limb), so they stay coarse: smooth
// normals make 16 sides read as round at the sizes they appear on a phone.
constexpr int kRoundSides = 16;
constexpr int kSphereRows = 10;      // latitude steps pole to pole
constexpr int kCapsuleHalfRows = 4;  // latitude steps of each end cap

class Builder {
public:
    explicit Builder(MeshData& data) : _data(data) {}

    void Begin(UnitShape shape) {
        _shape = shape;
        _first = static_cast<std::uint32_t>(_data.indices.size());
    }
    void End() {
        MeshRange& r = _data.ranges[static_cast<int>(_shape)];
        r.firstIndex = _first;
        r.indexCount = static_cast<std::uint32_t>(_data.indices.size()) - _first;
    }
    std::uint32_t Vertex(Vector3 p, Vector3 n, float u, float v) {
        _data.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}});
        return static_cast<std::uint32_t>(_data.vertices.size() - 1);
    }
    // Two triangles, counter-clockwise seen from the side the normals face (the renderer culls the
    // other side); one that a pole folds to a line is left out.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (Same(a, b) || Same(b, c) || Same(c, a)) return;
        _data.indices.insert(_data.indices.end(), {a, b, c});
    }
    // A grid of (rows + 1) x (columns + 1) vertices from `at(u, v)`, joined into quads.
    template <typename At>
    void Grid(int rows, int columns, At at) {
        const std::uint32_t base = static_cast<std::uint32_t>(_data.vertices.size());
        for (int i = 0; i <= rows; ++i)
            for (int j = 0; j <= columns; ++j) {
                const float u = static_cast<float>(j) / static_cast<float>(columns);
                const float v = static_cast<float>(i) / static_cast<float>(rows);
                Vector3 p, n;
                at(u, v, p, n);
                Vertex(p, n, u, v);
            }
        const auto stride = static_cast<std::uint32_t>(columns + 1);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) {
                const std::uint32_t a = base + static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
                Quad(a, a + stride, a + 1 + stride, a + 1);
            }
    }

private:
    bool Same(std::uint32_t a, std::uint32_t b) const {
        const float* p = _data.vertices[a].position;
        const float* q = _data.vertices[b].position;
        return std::fabs(p[0] - q[0]) < 1e-6f && std::fabs(p[1] - q[1]) < 1e-6f && std::fabs(p[2] - q[2]) < 1e-6f;
    }

    MeshData& _data;
    UnitShape _shape = UnitShape::Sphere;
    std::uint32_t _first = 0;
};

// A point on a unit sphere at longitude u (0..1) and latitude v (0 south pole, 1 north pole).
Vector3 SpherePoint(float u, float v) {
    const float theta = u * 2 * kPi, phi = (v - 0.5f) * kPi;
    return {std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)};
}

void Disc(Builder& b, float y, float radius, float normalY, int segments) {
    const std::uint32_t centre = b.Vertex({0, y, 0}, {0, normalY, 0}, 0.5f, 0.5f);
    std::uint32_t previous = 0;
    for (int i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(segments) * 2 * kPi;
        const float c = std::cos(a), s = std::sin(a);
        const std::uint32_t v = b.Vertex({c * radius, y, s * radius}, {0, normalY, 0}, 0.5f + 0.5f * c, 0.5f + 0.5f * s);
        if (i > 0) {
            if (normalY > 0) b.Triangle(centre, v, previous);
            else b.Triangle(centre, previous, v);
        }
        previous = v;
    }
}

}  // namespace

MeshData BuildUnitShapes() {
    MeshData data;
    Builder b(data);

    b.Begin(UnitShape::Sphere);
    b.Grid(kSphereRows, kRoundSides, [](float u, float v, Vector3& p, Vector3& n) {
        n = SpherePoint(u, v);
        p = n * 0.5f;
    });
    b.End();

    b.Begin(UnitShape::Box);
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        const Vector3 t = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        const Vector3 s = Vector3::Cross(n, t);
        const Vector3 c = n * 0.5f;
        const std::uint32_t a = b.Vertex(c - t * 0.5f - s * 0.5f, n, 0, 0);
        const std::uint32_t bb = b.Vertex(c + t * 0.5f - s * 0.5f, n, 1, 0);
        const std::uint32_t cc = b.Vertex(c + t * 0.5f + s * 0.5f, n, 1, 1);
        const std::uint32_t d = b.Vertex(c - t * 0.5f + s * 0.5f, n, 0, 1);
        b.Quad(a, bb, cc, d);
    }
    b.End();

    b.Begin(UnitShape::Cylinder);
    b.Grid(1, 24, [](float u, float v, Vector3& p, Vector3& n) {
        const float a = u * 2 * kPi;
        n = {std::cos(a), 0, std::sin(a)};
        p = {n.x * 0.5f, v * 2 - 1, n.z * 0.5f};
    });
    Disc(b, 1, 0.5f, 1, 24);
    Disc(b, -1, 0.5f, -1, 24);
    b.End();

    // Two half spheres of radius 0.5 joined by a tube of height 1: the middle row of quads is the tube.
    b.Begin(UnitShape::Capsule);
    constexpr int kCapsuleRows = 2 * kCapsuleHalfRows + 1;
    b.Grid(kCapsuleRows, kRoundSides, [](float u, float v, Vector3& p, Vector3& n) {
        const int row = static_cast<int>(std::lround(v * kCapsuleRows));
        const bool lower = row <= kCapsuleHalfRows;
        const float latitude = static_cast<float>(lower ? row : row - 1) / (2.0f * kCapsuleHalfRows);
        n = SpherePoint(u, latitude);
        p = n * 0.5f + Vector3{0, lower ? -0.5f : 0.5f, 0};
    });
    b.End();

    b.Begin(UnitShape::Ring);
    constexpr float kTube = 0.04f, kMajor = 0.5f - kTube;
    b.Grid(8, 32, [](float u, float v, Vector3& p, Vector3& n) {
        const float a = u * 2 * kPi, t = v * 2 * kPi;
        const Vector3 out{std::cos(a), 0, std::sin(a)};
        n = out * std::cos(t) + Vector3{0, std::sin(t), 0};
        p = out * kMajor + n * kTube;
    });
    b.End();

    b.Begin(UnitShape::Plane);
    b.Grid(1, 1, [](float u, float v, Vector3& p, Vector3& n) {
        n = {0, 1, 0};
        p = {u - 0.5f, 0, v - 0.5f};
    });
    b.End();

    b.Begin(UnitShape::Disc);
    Disc(b, 0, 0.5f, 1, 24);
    b.End();
    return data;
}

}  // namespace engine::render
