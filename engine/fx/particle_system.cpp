#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/log.h"
#include "engine/fx/effects_system.h"
#include "engine/fx/fx.h"

namespace engine {
namespace {

constexpr float kGravity = -9.81f;
constexpr float kMinDuration = 0.01f;  // keeps a looping cycle from spinning in place

// The systems on the active descendants of `parent`, depth first.
template <typename Action>
void ForEachDescendantSystem(const Transform& parent, Action& action) {
    for (const Transform* child : parent.Children()) {
        const GameObject& object = child->GetGameObject();
        if (!object.ActiveInHierarchy()) continue;
        if (ParticleSystem* system = object.GetComponent<ParticleSystem>()) action(*system);
        ForEachDescendantSystem(*child, action);
    }
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void ParticleSystem::OnFieldsLoaded() { _particles.reserve(static_cast<std::size_t>(std::max(0, _maxParticles))); }

void ParticleSystem::Awake() {
    SanitiseSettings();
    _particles.reserve(static_cast<std::size_t>(_maxParticles));
    _random.Seed(detail::EffectsSystem::Of(GetWorld()).Add(*this));
}

void ParticleSystem::OnEnable() {
    if (_playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    StopSelf();
    _particles.clear();
}

void ParticleSystem::OnDestroy() {
    if (auto* system = GetWorld().GetSystem<detail::EffectsSystem>()) system->Remove(*this);
}

void ParticleSystem::SanitiseSettings() {
    // The object's path only for a warning: a system first woken in play must not allocate.
    auto warn = [this](const std::string& what) { LogWarning("ParticleSystem on " + GetGameObject().Path() + ": " + what); };
    auto atLeast = [&](float& value, float minimum, const char* field) {
        if (value >= minimum) return;  // false for NaN too
        // Appended piece by piece: GCC 12 at -O3 falsely warns (restrict) on a literal plus a temporary string.
        std::string message(field);
        message += ' ';
        message += std::to_string(value);
        message += " is below ";
        message += std::to_string(minimum);
        message += "; using ";
        message += std::to_string(minimum);
        warn(message);
        value = minimum;
    };
    atLeast(_duration, kMinDuration, "_duration");
    atLeast(_startLifetime, 0, "_startLifetime");
    atLeast(_startSpeed, 0, "_startSpeed");
    atLeast(_startSize, 0, "_startSize");
    atLeast(_rateOverTime, 0, "_rateOverTime");
    if (!std::isfinite(_gravityModifier)) {
        warn("_gravityModifier is not a number; using 0");
        _gravityModifier = 0;
    }
    if (_maxParticles < 0) {
        warn("_maxParticles " + std::to_string(_maxParticles) + " is below 0; using 0");
        _maxParticles = 0;
    }
    for (std::size_t i = 0; i < _bursts.size(); ++i) {
        ParticleBurst& burst = _bursts[i];
        if (burst.count >= 0 && burst.time >= 0) continue;
        warn("_bursts[" + std::to_string(i) + "] has a negative time or count; ignored");
        burst.count = 0;
    }
}

// ---------------------------------------------------------------- control

void ParticleSystem::PlaySelf() {
    if (_emitting) return;
    _playing = true;
    _emitting = true;
    _time = 0;
    _emissionDebt = 0;
}

void ParticleSystem::StopSelf() {
    _playing = false;
    _emitting = false;
}

void ParticleSystem::Play(bool withChildren) {
    PlaySelf();
    auto play = [](ParticleSystem& s) { s.PlaySelf(); };
    if (withChildren) ForEachDescendantSystem(GetTransform(), play);
}

void ParticleSystem::Stop(bool withChildren) {
    StopSelf();
    auto stop = [](ParticleSystem& s) { s.StopSelf(); };
    if (withChildren) ForEachDescendantSystem(GetTransform(), stop);
}

void ParticleSystem::Clear(bool withChildren) {
    _particles.clear();
    auto clear = [](ParticleSystem& s) { s._particles.clear(); };
    if (withChildren) ForEachDescendantSystem(GetTransform(), clear);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (AliveSelf()) return true;
    bool alive = false;
    auto check = [&alive](ParticleSystem& s) { alive = alive || s.AliveSelf(); };
    if (withChildren) ForEachDescendantSystem(GetTransform(), check);
    return alive;
}

void ParticleSystem::Bursts(std::vector<ParticleBurst> value) { _bursts = std::move(value); }

void ParticleSystem::MaxParticles(int value) {
    _maxParticles = std::max(0, value);
    if (_particles.size() > static_cast<std::size_t>(_maxParticles)) _particles.resize(static_cast<std::size_t>(_maxParticles));
    _particles.reserve(static_cast<std::size_t>(_maxParticles));
}

// ---------------------------------------------------------------- simulation

void ParticleSystem::Simulate(float deltaTime) {
    if (!(deltaTime > 0)) return;
    const float fall = kGravity * _gravityModifier * deltaTime;
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            p = _particles.back();  // order does not matter to anyone, and this keeps the buffer packed
            _particles.pop_back();
            continue;
        }
        p.velocity.y += fall;
        p.position += p.velocity * deltaTime;
        ++i;
    }

    // The frame's time is cut at cycle ends so that rate and bursts count per cycle.
    double remaining = deltaTime;
    while (_emitting && remaining > 0) {
        const double to = std::min(_time + remaining, static_cast<double>(_duration));
        EmitSpan(_time, to);
        remaining -= to - _time;
        _time = to;
        if (_time < _duration) break;
        if (_looping) _time = 0;
        else _emitting = false;
    }
    if (_playing && !_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::EmitSpan(double from, double to) {
    _emissionDebt += _rateOverTime * (to - from);
    // The small allowance keeps float frame times (0.02 is a hair under) from losing a particle.
    const auto due = static_cast<int>(std::floor(_emissionDebt + 1e-3));
    _emissionDebt -= due;
    Emit(due);
    for (const ParticleBurst& burst : _bursts)
        if (burst.time >= from && burst.time < to) Emit(burst.count);
}

void ParticleSystem::Emit(int count) {
    const std::size_t limit = std::min(static_cast<std::size_t>(_maxParticles), _particles.capacity());
    if (count <= 0 || _particles.size() >= limit) return;
    const Vector3 origin = GetTransform().Position();
    for (int i = 0; i < count && _particles.size() < limit; ++i) {
        // A uniform direction on the unit sphere.
        const float z = _random.Range(-1.0f, 1.0f);
        const float angle = _random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Particle& p = _particles.emplace_back();
        p.position = origin;
        p.velocity = Vector3(ring * std::cos(angle), ring * std::sin(angle), z) * _startSpeed;
        p.lifetime = _startLifetime;
        p.size = _startSize;
        p.color = _startColor;
    }
}

}  // namespace engine
