// Shape geometry for the physics module: world boxes, rays, and the placed shapes that the broad and
// narrow phases, contacts and ray casts work on. Pure math, no scene objects.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2; }
    bool Contains(Vector3 point) const;
    bool Intersects(const Bounds& other) const;
    static Bounds FromMinMax(Vector3 min, Vector3 max);
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length; zero when built from a zero vector, and such a ray hits nothing

    Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

namespace detail {

enum class ShapeKind : std::uint8_t { Sphere, Box };

// A collider's shape as placed in the world: a sphere, or a box with its unit axes in world space.
struct PlacedShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 center;
    Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 halfExtents;  // box
    float radius = 0;     // sphere

    Bounds Aabb() const;
    // The smallest distance from the centre to the surface, for sizing motion steps.
    float Thickness() const;
};

PlacedShape PlaceSphere(Vector3 center, float radius);
PlacedShape PlaceBox(Vector3 center, Quaternion rotation, Vector3 halfExtents);

// How `a` penetrates `b`: `normal` points from b towards a (the way a must move to get out), `depth` is
// how far, and `point` is a's deepest point inside b.
struct Contact {
    Vector3 normal;
    Vector3 point;
    float depth = 0;
};

// True when the shapes overlap (touching is not overlapping); fills `contact`.
bool Collide(const PlacedShape& a, const PlacedShape& b, Contact& contact);
bool Overlap(const PlacedShape& a, const PlacedShape& b);

// The first crossing of the surface from outside within maxDistance. A ray that starts inside a shape
// does not hit it.
bool RaycastShape(const PlacedShape& shape, const Ray& ray, float maxDistance, float& distance, Vector3& normal);

}  // namespace detail
}  // namespace engine
