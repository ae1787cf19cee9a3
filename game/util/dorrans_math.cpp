/*
 * Computes points on arcs directly from formulas, without state between calls. The list form of
 * the bumped line evaluates ParabolaPoint at evenly spaced parameters, and the height form of the
 * Bezier curve only derives a control point before calling the three-point form.
 */
#include "game/util/dorrans_math.h"

#include <cmath>

namespace Ortelune {
namespace {

struct SinCos {
    float sin, cos;
};

SinCos SinCosOf(float theta) { return {std::sin(theta), std::cos(theta)}; }

}  // namespace

std::vector<engine::Vector3> DorransMath::ParabolaPoints(Vector3 startPoint, Vector3 endPoint, float height,
                                                         int resolution) {
    std::vector<Vector3> points;
    ParabolaPoints(startPoint, endPoint, height, resolution, points);
    return points;
}

void DorransMath::ParabolaPoints(Vector3 startPoint, Vector3 endPoint, float height, int resolution,
                                 std::vector<Vector3>& out) {
    out.clear();
    if (resolution < 1) return;
    out.reserve(static_cast<std::size_t>(resolution));
    // Dividing the index afresh avoids accumulated error: a resolution of 4 gives 0.25, 0.5, 0.75
    // and exactly 1.
    for (int i = 1; i <= resolution; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(resolution);
        out.push_back(ParabolaPoint(startPoint, endPoint, height, t));
    }
}

engine::Vector3 DorransMath::ParabolaPoint(Vector3 startPoint, Vector3 endPoint, float height, float t) {
    // Evaluated in this grouping so that t = 1 gives a bump of exactly 0.
    float bump = (4 * height) * t + ((-4 * height) * t) * t;
    // Only Y receives the bump. A height of 2 gives 4 - 2 = 2 at t = 0.5, and 12 - 18 = -6 at t =
    // 1.5.
    Vector3 along = Vector3::Lerp(startPoint, endPoint, t);
    return {along.x, along.y + bump, along.z};
}

std::vector<engine::Vector3> DorransMath::GetParabolaPoints(Vector3 a, Vector3 b, Vector3 c, int quality) {
    if (quality < 1) return {};
    std::vector<Vector3> points(static_cast<std::size_t>(quality));
    float step = 1.0f / static_cast<float>(quality);
    float s = 0;
    for (Vector3& point : points) {
        // Repeated addition can leave the final s a rounding error away from 1, so the last point
        // may differ minutely from c.
        s += step;
        float u = 1 - s;
        // Two nested interpolations equal a·u² + 2·b·u·s + c·s²; at s = 0.5 that is a quarter of
        // a, half of b and a quarter of c.
        point = (a * u + b * s) * u + (b * u + c * s) * s;
    }
    return points;
}

std::vector<engine::Vector3> DorransMath::GetParabolaPoints(Vector3 a, Vector3 c, float height, int quality) {
    // The heights of a and c do not enter the control point. With both at 0 and a height of 4, the
    // curve peaks at 2.
    Vector3 control{(a.x + c.x) * 0.5f, height, (a.z + c.z) * 0.5f};
    return GetParabolaPoints(a, control, c, quality);
}

float DorransMath::InvoluteOfCircleX(float a, float theta) {
    SinCos sc = SinCosOf(theta);
    // At theta 0 the X and Y forms give (a, 0), so the curve starts on the circle itself.
    return (sc.cos + sc.sin * theta) * a;
}

float DorransMath::InvoluteOfCircleY(float a, float theta) {
    SinCos sc = SinCosOf(theta);
    return (sc.sin - sc.cos * theta) * a;
}

float DorransMath::InvoluteOfCircleZ(float b, float theta) { return b * theta; }

engine::Vector2 DorransMath::InvoluteOfCircle(float a, float theta) {
    return {InvoluteOfCircleX(a, theta), InvoluteOfCircleY(a, theta)};
}

engine::Vector3 DorransMath::InvoluteOfCircle(float a, float b, float theta) {
    return {InvoluteOfCircleX(a, theta), InvoluteOfCircleY(a, theta), InvoluteOfCircleZ(b, theta)};
}

}  // namespace Ortelune
