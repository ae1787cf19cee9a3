// The geometry of path and shake tweens, kept apart from the pool that drives them.
#include <algorithm>
#include <cmath>

#include "engine/tween/tween_system.h"

namespace engine::detail {

void MeasurePolyline(std::span<const Vector3> points, std::vector<float>& marks) {
    marks.clear();
    float length = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) length += Vector3::Distance(points[i - 1], points[i]);
        marks.push_back(length);
    }
}

Vector3 PointAtDistance(std::span<const Vector3> points, std::span<const float> marks, float distance) {
    if (points.empty()) return {};
    if (distance <= 0) return points.front();
    // The first mark beyond `distance` ends the segment it falls in; zero-length segments are skipped.
    auto next = std::upper_bound(marks.begin(), marks.end(), distance);
    if (next == marks.end()) return points.back();
    std::size_t k = static_cast<std::size_t>(next - marks.begin());
    float segment = marks[k] - marks[k - 1];
    float u = (distance - marks[k - 1]) / segment;
    return Vector3::LerpUnclamped(points[k - 1], points[k], u);
}

void BuildShake(Random& random, float duration, float strength, int vibrato, float randomness, bool fadeOut,
                std::vector<Vector3>& offsets, std::vector<float>& ends) {
    const int count = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    offsets.clear();
    ends.clear();

    // With fade-out, segment i lasts in proportion to i + 1: quick swings first, slow ones at the end.
    float total = 0;
    for (int i = 0; i < count; ++i) {
        total += fadeOut ? static_cast<float>(i + 1) : 1.0f;
        ends.push_back(total);
    }
    for (float& end : ends) end /= total;
    ends.back() = 1;

    // Each swing heads roughly opposite the last one, tilted by a random turn about up.
    float magnitude = strength;
    const float decay = strength / static_cast<float>(count);
    float angle = random.Range(0.0f, 360.0f);
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0) angle = angle - 180 + random.Range(-randomness, randomness);
        Quaternion tilt = Quaternion::AngleAxis(random.Range(-randomness, randomness), Vector3::Up());
        float radians = angle * kDeg2Rad;
        offsets.push_back(tilt * Vector3(magnitude * std::cos(radians), magnitude * std::sin(radians), 0));
        if (fadeOut) magnitude -= decay;
    }
    offsets.push_back(Vector3::Zero());
}

Vector3 ShakeAngles(Vector3 start, std::span<const Vector3> targets, std::span<const float> ends, float t) {
    if (targets.empty()) return start;
    auto segmentEnd = std::lower_bound(ends.begin(), ends.end(), t);
    std::size_t k = segmentEnd == ends.end() ? ends.size() - 1 : static_cast<std::size_t>(segmentEnd - ends.begin());
    float begin = k == 0 ? 0.0f : ends[k - 1];
    float span = ends[k] - begin;
    float u = span > 0 ? mathf::Clamp01((t - begin) / span) : 1.0f;
    Vector3 from = k == 0 ? start : targets[k - 1];
    return Vector3::LerpUnclamped(from, targets[k], u);
}

}  // namespace engine::detail
