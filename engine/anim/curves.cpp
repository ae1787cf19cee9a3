/*
 * Turns a curve's keys into a value at a given time by picking the segment around that time and
 * easing between its two keys, and merges two offsets meant for one object.
 */
#include "engine/anim/curves.h"

#include <algorithm>

namespace engine {

float EaseCurve(CurveEase ease, float u) {
    switch (ease) {
        case CurveEase::Linear: return u;
        case CurveEase::Smooth: return u * u * (3 - 2 * u);
        case CurveEase::In: return u * u;
        case CurveEase::Out: return 1 - (1 - u) * (1 - u);
        case CurveEase::Step: return 0;
    }
    return u;
}

Vector3 AnimationCurve::Sample(float time) const {
    if (keys.empty()) return {};
    if (!(time > keys.front().time)) return keys.front().value;  // also a NaN time
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it starts the segment.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const CurveKey& key) { return t < key.time; });
    // The returns above leave time strictly between the first and last key, so next is neither
    // begin nor end and both neighbours exist.
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;
    const float u = std::clamp((time - a.time) / (b.time - a.time), 0.0f, 1.0f);
    return Vector3::LerpUnclamped(a.value, b.value, EaseCurve(a.ease, u));
}

void AnimatedOffset::Combine(const AnimatedOffset& other) {
    position += other.position;
    // Renormalised so that rounding does not drift the length away from 1 over repeated combines.
    rotation = (rotation * other.rotation).Normalized();
    scale = Vector3::Scale(scale, other.scale);
    fieldOfView += other.fieldOfView;
}

}  // namespace engine
