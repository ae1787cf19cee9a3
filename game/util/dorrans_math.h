// Curve samplers for every arc the game flies: a straight segment with a parabolic bump on top, two
// quadratic Bezier samplers, and the involute of a circle. Stateless; every result is a new collection
// owned by the caller.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace Ortelune {

class DorransMath {
public:
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

    // `resolution` points for t = 1/resolution .. 1: the start is left out, the last point is the end.
    // A resolution below 1 gives an empty list.
    static std::vector<Vector3> ParabolaPoints(Vector3 startPoint, Vector3 endPoint, float height, int resolution);
    // The same into `out` (cleared first), so a caller that keeps its list pays no allocation.
    static void ParabolaPoints(Vector3 startPoint, Vector3 endPoint, float height, int resolution,
                               std::vector<Vector3>& out);
    // The bump 4·height·t·(1 − t) is taken on the raw t, the straight part on t clamped to 0..1: past
    // the end the point sinks below the end instead of running on.
    static Vector3 ParabolaPoint(Vector3 startPoint, Vector3 endPoint, float height, float t);

    // `quality` points of the quadratic curve a–b–c for s = 1/quality .. 1 (s summed step by step);
    // a is left out. A quality below 1 gives no points.
    static std::vector<Vector3> GetParabolaPoints(Vector3 a, Vector3 b, Vector3 c, int quality);
    // The same curve with its control point midway between a and c across the ground and at the
    // absolute height `height` (so the apex is near height/2, not height).
    static std::vector<Vector3> GetParabolaPoints(Vector3 a, Vector3 c, float height, int quality);

    // Involute of a circle of radius a; theta in radians.
    static float InvoluteOfCircleX(float a, float theta);
    static float InvoluteOfCircleY(float a, float theta);
    // A helix rise of b per radian.
    static float InvoluteOfCircleZ(float b, float theta);
    static Vector2 InvoluteOfCircle(float a, float theta);
    static Vector3 InvoluteOfCircle(float a, float b, float theta);
};

}  // namespace Ortelune
