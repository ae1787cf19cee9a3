/*
 * Runs one fading shake at a time: Shake sets its strength and countdown, LateUpdate advances it
 * and recomputes the offset, and OffsetOf looks that offset up for a camera.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/fields.h"
#include "engine/fx/fx.h"

namespace engine {

void CameraShake::Reflect(Fields<CameraShake>& fields) { fields.Add("_frequency", &CameraShake::_frequency, {0, 1000}); }

void CameraShake::Shake(float amplitude, float seconds) {
    // The negated comparisons also turn away NaN, and a positive _duration keeps the later
    // divisions valid.
    if (!(amplitude > 0) || !(seconds > 0) || !std::isfinite(amplitude) || !std::isfinite(seconds)) return;
    const float fade = _remaining > 0 ? _remaining / _duration : 0;
    // The running shake counts at its faded strength: amplitude 1 with half its time left is worth
    // 0.25, so 0.2 is dropped and 0.3 replaces it.
    if (amplitude < _amplitude * fade * fade) return;
    _amplitude = amplitude;
    _duration = seconds;
    _remaining = seconds;
}

void CameraShake::Advance(float deltaTime) {
    if (_remaining > 0 && deltaTime > 0) {
        _remaining = std::max(0.0f, _remaining - deltaTime);
        _time += deltaTime;
    }
    if (_remaining <= 0) {
        _offset = {};
        _amplitude = 0;
        return;
    }
    const float fade = _remaining / _duration;
    const float reach = _amplitude * fade * fade;
    // Two sines on each axis at unrelated rates: a smooth wobble that never settles into a circle.
    const float w = 2.0f * std::numbers::pi_v<float> * _frequency * _time;
    // The weights add up to 1, so neither axis swings beyond reach.
    const float across = 0.7f * std::sin(w) + 0.3f * std::sin(2.3f * w + 1.3f);
    const float upDown = 0.7f * std::sin(1.37f * w + 2.1f) + 0.3f * std::sin(3.1f * w + 0.4f);
    const Transform& t = GetTransform();
    _offset = (t.Right() * across + t.Up() * upDown) * reach;
}

void CameraShake::LateUpdate() { Advance(DeltaTime()); }

// Without this reset, a shake cut off midway would resume when the component is enabled again.
void CameraShake::OnDisable() {
    _remaining = 0;
    _amplitude = 0;
    _offset = {};
}

Vector3 CameraShake::OffsetOf(const Component& camera) {
    const CameraShake* shake = camera.GetGameObject().GetComponent<CameraShake>();
    return shake && shake->IsActiveAndEnabled() ? shake->Offset() : Vector3{};
}

}  // namespace engine
