/*
 * Answers three questions about spheres and rotated boxes placed in the world: how one gets out of
 * another (Collide), whether two overlap (Overlap), and where a ray enters one (RaycastShape).
 * Each query picks its method by shape kind, then measures centre offsets along the boxes' axes,
 * so those axes must be perpendicular and of unit length, as PlaceBox makes them from a unit
 * quaternion. No state is kept between calls, and output arguments are written only when the
 * result is true.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Boxes overlap when the centre distance on each axis is within the summed extents. Touching
// counts here, unlike in Collide: centres 3 apart with extents 1 and 2 intersect.
bool Bounds::Intersects(const Bounds& o) const {
    return std::fabs(center.x - o.center.x) <= extents.x + o.extents.x &&
           std::fabs(center.y - o.center.y) <= extents.y + o.extents.y &&
           std::fabs(center.z - o.center.z) <= extents.z + o.extents.z;
}

// The corners are not reordered: a min above max gives a negative extent, and Contains then
// rejects every point.
Bounds Bounds::FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

namespace detail {
namespace {

float Component(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool SphereSphere(const PlacedShape& a, const PlacedShape& b, Contact& c) {
    Vector3 d = a.center - b.center;
    float reach = a.radius + b.radius;
    float distSq = d.SqrMagnitude();
    // Comparing squares spares the root for a miss. Radii 1 and 0.5 with centres 1.2 apart pass,
    // and give depth 0.3.
    if (distSq >= reach * reach) return false;
    float dist = std::sqrt(distSq);
    c.normal = dist > kEpsilon ? d / dist : Vector3::Up();  // concentric: any way out will do
    c.depth = reach - dist;
    c.point = a.center - c.normal * a.radius;
    return true;
}

// Sphere `s` against box `b`; the normal points from the box towards the sphere.
bool SphereBox(const PlacedShape& s, const PlacedShape& b, Contact& c) {
    Vector3 d = s.center - b.center;
    float local[3], clamped[3];
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        local[i] = Vector3::Dot(d, b.axes[i]);
        float h = Component(b.halfExtents, i);
        clamped[i] = std::clamp(local[i], -h, h);
        // Clamp returns an in-range value unchanged, so the exact comparison is sound; a centre
        // lying on a face counts as inside.
        if (clamped[i] != local[i]) inside = false;
    }
    if (inside) {
        // The centre is in the box: leave through the nearest face.
        int axis = 0;
        // With half extents 1, 2, 3 and a local centre of (0.5, 1.9, 0) the gaps are 0.5, 0.1 and
        // 3, so the sphere leaves along y with depth 0.1 plus its radius.
        float best = Component(b.halfExtents, 0) - std::fabs(local[0]);
        for (int i = 1; i < 3; ++i) {
            float gap = Component(b.halfExtents, i) - std::fabs(local[i]);
            if (gap < best) best = gap, axis = i;
        }
        c.normal = local[axis] >= 0 ? b.axes[axis] : -b.axes[axis];
        c.depth = best + s.radius;
        c.point = s.center - c.normal * s.radius;
        return true;
    }
    Vector3 closest = b.center + b.axes[0] * clamped[0] + b.axes[1] * clamped[1] + b.axes[2] * clamped[2];
    Vector3 away = s.center - closest;
    float distSq = away.SqrMagnitude();
    if (distSq >= s.radius * s.radius) return false;
    float dist = std::sqrt(distSq);
    c.normal = away / dist;  // dist > 0: the centre is outside the box
    c.depth = s.radius - dist;
    c.point = s.center - c.normal * s.radius;
    return true;
}

// Half the length of the box's shadow on `axis`, which must be a unit vector. A cube of half
// extent 1 turned 45 degrees about y gives about 1.414 along world x.
float Projection(const PlacedShape& box, Vector3 axis) {
    return box.halfExtents.x * std::fabs(Vector3::Dot(box.axes[0], axis)) +
           box.halfExtents.y * std::fabs(Vector3::Dot(box.axes[1], axis)) +
           box.halfExtents.z * std::fabs(Vector3::Dot(box.axes[2], axis));
}

// Separating axes: the 3 face normals of each box and the 9 edge cross products. The axis of least
// overlap is the way out; edge axes must beat face axes clearly, which keeps resting boxes steady.
bool BoxBox(const PlacedShape& a, const PlacedShape& b, Contact& c) {
    Vector3 t = a.center - b.center;
    float bestDepth = std::numeric_limits<float>::max();
    Vector3 bestAxis;
    auto test = [&](Vector3 axis, float preference) {
        float length = axis.Magnitude();
        // True means only that this axis does not separate the boxes; returning before the
        // division keeps a nearly zero vector from being normalised.
        if (length < 1e-5f) return true;  // parallel edges: covered by the face axes
        axis = axis / length;
        float distance = Vector3::Dot(t, axis);
        float overlap = Projection(a, axis) + Projection(b, axis) - std::fabs(distance);
        if (overlap <= 0) return false;
        // An edge overlap of 0.100 is scored as 0.105, so it loses to a face overlap of 0.104. The
        // strict comparison keeps the earlier axis on a tie.
        if (overlap * preference < bestDepth) {
            bestDepth = overlap * preference;
            bestAxis = distance >= 0 ? axis : -axis;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(a.axes[i], 1.0f) || !test(b.axes[i], 1.0f)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(Vector3::Cross(a.axes[i], b.axes[j]), 1.05f)) return false;
    c.normal = bestAxis;
    // Measured again because bestDepth may carry the 1.05 edge preference and is not then a true
    // distance.
    c.depth = Projection(a, bestAxis) + Projection(b, bestAxis) - std::fabs(Vector3::Dot(t, bestAxis));
    // a's corner deepest into b.
    c.point = a.center;
    for (int i = 0; i < 3; ++i) {
        // On each axis of a, step against the normal, that is towards b. An axis square to the
        // normal takes its positive end, since both ends are equally deep.
        float toward = Vector3::Dot(a.axes[i], bestAxis) > 0 ? -1.0f : 1.0f;
        c.point += a.axes[i] * (toward * Component(a.halfExtents, i));
    }
    return true;
}

}  // namespace

PlacedShape PlaceSphere(Vector3 center, float radius) {
    PlacedShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    return s;
}

PlacedShape PlaceBox(Vector3 center, Quaternion rotation, Vector3 halfExtents) {
    PlacedShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    // The rotation's matrix columns (unit quaternion).
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    // For a quarter turn about z (z = w = 0.7071) this gives (0, 1, 0): the box's x axis now
    // points along world y.
    s.axes[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    s.axes[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    s.axes[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
    // Negative half extents would hand std::clamp in SphereBox a lower bound above its upper one,
    // which is undefined.
    s.halfExtents = Abs(halfExtents);
    return s;
}

Bounds PlacedShape::Aabb() const {
    if (kind == ShapeKind::Sphere) return {center, {radius, radius, radius}};
    // Each world axis sums what the three box axes reach along it, giving the tightest enclosing
    // box.
    Vector3 e = Abs(axes[0]) * halfExtents.x + Abs(axes[1]) * halfExtents.y + Abs(axes[2]) * halfExtents.z;
    return {center, e};
}

float PlacedShape::Thickness() const {
    if (kind == ShapeKind::Sphere) return radius;
    return std::min({halfExtents.x, halfExtents.y, halfExtents.z});
}

bool Collide(const PlacedShape& a, const PlacedShape& b, Contact& c) {
    if (a.kind == ShapeKind::Sphere) {
        return b.kind == ShapeKind::Sphere ? SphereSphere(a, b, c) : SphereBox(a, b, c);
    }
    if (b.kind == ShapeKind::Box) return BoxBox(a, b, c);
    // Box against sphere: the sphere's contact seen from the other side.
    Contact reverse;
    if (!SphereBox(b, a, reverse)) return false;
    c.normal = -reverse.normal;
    c.depth = reverse.depth;
    // The radius minus the depth is the distance from the sphere's centre back to the box: radius
    // 1 and depth 0.25 give 0.75. With the centre inside the box the difference is negative, and
    // the point moves outwards to the nearest face.
    c.point = b.center - reverse.normal * (b.radius - reverse.depth);  // the box's surface point
    return true;
}

namespace {

// Squared distance from the sphere's centre to the box, 0 when the centre is inside. Being 3 and 4
// beyond two faces gives 25.
float SphereBoxGapSq(const PlacedShape& s, const PlacedShape& b) {
    Vector3 d = s.center - b.center;
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        float outside = std::fabs(Vector3::Dot(d, b.axes[i])) - Component(b.halfExtents, i);
        if (outside > 0) sum += outside * outside;
    }
    return sum;
}

// The 15 separating axes on the rotation between the boxes, without normalising. Face axes compare
// exactly, so boxes that only touch stay apart; edge axes get a little slack against near-parallel
// edges, whose cross products vanish (the face axes decide those).
bool BoxesOverlap(const PlacedShape& a, const PlacedShape& b) {
    constexpr float kSlack = 1e-6f;
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    const Vector3 d = b.center - a.center;
    const float t[3] = {Vector3::Dot(d, a.axes[0]), Vector3::Dot(d, a.axes[1]), Vector3::Dot(d, a.axes[2])};
    float r[3][3], abs[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // b's axes expressed in a's frame; with `t`, the offset in that frame, every later
            // test needs only these numbers.
            r[i][j] = Vector3::Dot(a.axes[i], b.axes[j]);
            abs[i][j] = std::fabs(r[i][j]);
        }
    }
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) >= ea[i] + eb[0] * abs[i][0] + eb[1] * abs[i][1] + eb[2] * abs[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(along) >= ea[0] * abs[0][j] + ea[1] * abs[1][j] + ea[2] * abs[2][j] + eb[j]) return false;
    }
    // Added after the face tests so that those stay exact. For aligned boxes a parallel edge pair
    // gives 0 on both sides, and without the slack 0 >= 0 would report them apart.
    for (auto& row : abs)
        for (float& v : row) v += kSlack;
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * abs[i2][j] + ea[i2] * abs[i1][j];
            float rb = eb[j1] * abs[i][j2] + eb[j2] * abs[i][j1];
            // In a's frame the cross product has only the components -r[i2][j] on i1 and r[i1][j]
            // on i2. Its length scales the offset and both radii alike, so the comparison holds
            // without normalising.
            float along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(along) >= ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

bool Overlap(const PlacedShape& a, const PlacedShape& b) {
    if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
        float reach = a.radius + b.radius;
        return (a.center - b.center).SqrMagnitude() < reach * reach;
    }
    if (a.kind == ShapeKind::Sphere) return SphereBoxGapSq(a, b) < a.radius * a.radius;
    if (b.kind == ShapeKind::Sphere) return SphereBoxGapSq(b, a) < b.radius * b.radius;
    return BoxesOverlap(a, b);
}

bool RaycastShape(const PlacedShape& s, const Ray& ray, float maxDistance, float& distance, Vector3& normal) {
    if (ray.direction == Vector3::Zero()) return false;
    if (s.kind == ShapeKind::Sphere) {
        Vector3 m = ray.origin - s.center;
        float c = m.SqrMagnitude() - s.radius * s.radius;
        if (c <= 0) return false;  // starts inside
        float b = Vector3::Dot(m, ray.direction);
        if (b > 0) return false;   // outside and pointing away
        float disc = b * b - c;
        if (disc < 0) return false;
        // The nearer root of a quadratic whose leading factor is 1 because the direction is a unit
        // vector. Starting 5 from the centre of a unit sphere and aiming at it: c = 24, b = -5,
        // disc = 1, t = 4.
        float t = -b - std::sqrt(disc);
        if (t > maxDistance) return false;
        distance = t;
        normal = (ray.GetPoint(t) - s.center).Normalized();
        return true;
    }
    // Slabs in the box's own axes.
    Vector3 m = ray.origin - s.center;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 1;
    bool inside = true;
    // Intersects the ray's intervals within the three slabs. From (-3, 0, 0) along +x into a cube
    // of half extent 1, x gives 2 to 4 and the other axes set no limit, so the hit is at 2 with
    // normal -x.
    for (int i = 0; i < 3; ++i) {
        float o = Vector3::Dot(m, s.axes[i]);
        float d = Vector3::Dot(ray.direction, s.axes[i]);
        float h = Component(s.halfExtents, i);
        if (std::fabs(o) > h) inside = false;
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(o) > h) return false;  // parallel and outside this slab
            continue;
        }
        float t1 = (-h - o) / d, t2 = (h - o) / d;
        float sign = -1;  // entering through the -h face
        if (t1 > t2) std::swap(t1, t2), sign = 1;
        // The last slab entered supplies the normal; on an exact tie, at an edge or corner, the
        // lower axis keeps it.
        if (t1 > enter) enter = t1, enterAxis = i, enterSign = sign;
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    // A start on a face counts as inside and is rejected, though its entry distance may be 0. A
    // negative entry means the box lies behind the origin.
    if (inside || enterAxis < 0 || enter < 0 || enter > maxDistance) return false;
    distance = enter;
    normal = s.axes[enterAxis] * enterSign;
    return true;
}

}  // namespace detail
}  // namespace engine
