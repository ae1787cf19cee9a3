// Particle systems: emitters simulated once per frame in the effects phase, read by the renderer.
//
// - A system emits for `_duration` seconds from Play: `_rateOverTime` particles per second plus its
//   bursts (at their times into the cycle); a looping system starts the next cycle at once, and a
//   burst fires once per cycle. Each particle starts at the system's world position, flies in a
//   random direction at `_startSpeed` (pulled down by gravity times `_gravityModifier`) and dies after
//   `_startLifetime` seconds.
// - Alive while emitting or while any particle lives. Stop ends the emission; what is in the air plays
//   out. A system that is not looping ends its emission by itself after `_duration`.
// - With children, Play, Stop, Clear and IsAlive also reach the particle systems of the object's active
//   descendants.
// - The particle buffer holds `_maxParticles`, allocated when the scene holding the system loads (or
//   when it wakes, for one added by code); emission beyond it is dropped, so a frame never allocates,
//   not even the one that first activates the system's object.
// - Deactivating the object clears the system; activating it plays again when `_playOnAwake`.
// - Randomness comes from the system's own generator, seeded in wake order from the world's effects
//   phase, so effects never shift the game's shared random picks and a run still repeats exactly.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace engine {

namespace detail {
class EffectsSystem;
}

// What a scene file may ask of one system: its buffer is reserved up front, and emission per frame is
// bounded by it.
inline constexpr int kMostParticlesPerSystem = 10000;
inline constexpr float kMostParticlesPerSecond = 100000;

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 30;

    static void Reflect(Fields<ParticleBurst>& fields) {
        fields.Add("time", &ParticleBurst::time);
        fields.Add("count", &ParticleBurst::count, {0, kMostParticlesPerSystem});
    }
};

struct Particle {
    Vector3 position;  // world space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;

    // 0 when born, 1 when it dies.
    float NormalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleSystem final : public Component {
public:
    void Play(bool withChildren = true);
    // Ends the emission; live particles play out.
    void Stop(bool withChildren = true);
    // Removes every live particle at once.
    void Clear(bool withChildren = true);
    bool IsAlive(bool withChildren = true) const;
    // From Play until Stop, or until a system that does not loop has finished and its last particle died.
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    // Seconds into the current cycle.
    float Time() const { return static_cast<float>(_time); }

    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    std::span<const Particle> Particles() const { return _particles; }
    // Particles the buffer holds without growing.
    std::size_t ParticleCapacity() const { return _particles.capacity(); }

    float Duration() const { return _duration; }
    void Duration(float value) { _duration = value; }
    bool Looping() const { return _looping; }
    void Looping(bool value) { _looping = value; }
    float StartLifetime() const { return _startLifetime; }
    void StartLifetime(float value) { _startLifetime = value; }
    float StartSpeed() const { return _startSpeed; }
    void StartSpeed(float value) { _startSpeed = value; }
    float StartSize() const { return _startSize; }
    void StartSize(float value) { _startSize = value; }
    engine::Color StartColor() const { return _startColor; }
    void StartColor(engine::Color value) { _startColor = value; }
    float RateOverTime() const { return _rateOverTime; }
    void RateOverTime(float value) { _rateOverTime = value; }
    float GravityModifier() const { return _gravityModifier; }
    void GravityModifier(float value) { _gravityModifier = value; }
    const std::vector<ParticleBurst>& Bursts() const { return _bursts; }
    void Bursts(std::vector<ParticleBurst> value);
    int MaxParticles() const { return _maxParticles; }
    // Reserves the buffer at once (a set-up step, not a per-frame one).
    void MaxParticles(int value);
    bool PlayOnAwake() const { return _playOnAwake; }
    void PlayOnAwake(bool value) { _playOnAwake = value; }

    // Called by the effects phase.
    void Simulate(float deltaTime);

    static void Reflect(Fields<ParticleSystem>& fields) {
        fields.Add("_duration", &ParticleSystem::_duration);
        fields.Add("_looping", &ParticleSystem::_looping);
        fields.Add("_startLifetime", &ParticleSystem::_startLifetime);
        fields.Add("_startSpeed", &ParticleSystem::_startSpeed);
        fields.Add("_startSize", &ParticleSystem::_startSize);
        fields.Add("_startColor", &ParticleSystem::_startColor);
        fields.Add("_rateOverTime", &ParticleSystem::_rateOverTime, {0, kMostParticlesPerSecond});
        fields.Add("_gravityModifier", &ParticleSystem::_gravityModifier);
        fields.Add("_bursts", &ParticleSystem::_bursts);
        fields.Add("_maxParticles", &ParticleSystem::_maxParticles, {0, kMostParticlesPerSystem});
        fields.Add("_playOnAwake", &ParticleSystem::_playOnAwake);
    }

protected:
    void OnFieldsLoaded() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::EffectsSystem;

    void PlaySelf();
    void StopSelf();
    bool AliveSelf() const { return _emitting || !_particles.empty(); }
    void SanitiseSettings();
    void EmitSpan(double from, double to);
    void Emit(int count);

    float _duration = 5;
    bool _looping = true;
    float _startLifetime = 5;
    float _startSpeed = 5;
    float _startSize = 1;
    engine::Color _startColor;
    float _rateOverTime = 10;
    float _gravityModifier = 0;
    std::vector<ParticleBurst> _bursts;
    int _maxParticles = 1000;
    bool _playOnAwake = true;

    std::vector<Particle> _particles;  // capacity fixed at wake
    bool _playing = false;
    bool _emitting = false;
    double _time = 0;
    double _emissionDebt = 0;  // fractional particles owed by the rate
    engine::Random _random;
    ParticleSystem* _previousAwake = nullptr;  // the effects phase's list, in wake order
    ParticleSystem* _nextAwake = nullptr;
};

// Adds the effects phase to a world (once). A particle system waking in a world without it adds it
// itself; calling this at set-up only fixes the moment.
void InstallEffects(World& world);
void RegisterFxComponents();

}  // namespace engine
