// Particle systems: emitters simulated once per frame in the effects phase, read by the renderer.
//
// - A system emits for `_duration` seconds from Play: `_rateOverTime` particles per second plus its
//   bursts (at their times into the cycle); a looping system starts the next cycle at once, and a
//   burst fires once per cycle. Each particle starts at the system's world position (or on its emit
//   shape around it), flies at `_startSpeed` in a random direction by default (see Direction), pulled
//   down by gravity times `_gravityModifier` and slowed by `_drag`, and dies after `_startLifetime`
//   seconds.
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
// - BurstAt fires the bursts at any point without moving the system: one system serves every copy of
//   an effect in play, its buffer being the pool.
// - The look is data the renderer reads: how a particle is drawn (a soft dot, a streak along its
//   flight, a thin ring, a tumbling paper quad), its colour and size over its life, whether it adds
//   light, whether it lies flat and whether it goes over the HUD.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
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

    static void Reflect(Fields<ParticleBurst>& fields);
};

// Where new particles are born around the system.
enum class EmitShape { Point, Sphere, Circle, Box };

template <>
struct EnumNames<EmitShape> {
    static std::span<const char* const> Get() {
        static constexpr const char* names[] = {"Point", "Sphere", "Circle", "Box"};
        return names;
    }
};

// How the renderer draws a particle.
enum class ParticleLook { Dot, Streak, Ring, Confetti };

template <>
struct EnumNames<ParticleLook> {
    static std::span<const char* const> Get() {
        static constexpr const char* names[] = {"Dot", "Streak", "Ring", "Confetti"};
        return names;
    }
};

struct Particle {
    Vector3 position;  // world space; from the system's position when it simulates in local space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;    // now: the start size times the size over lifetime
    Color color;       // now: the start colour through the colour over lifetime
    float startSize = 1;
    Color startColor;
    float rotation = 0;  // radians, about the line of sight
    float spin = 0;      // radians per second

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
    // Fires every burst of the system at once at `position` (world space), without moving it or starting
    // its emission; each child system fires its own bursts at its own offset from this one.
    void BurstAt(Vector3 position, bool withChildren = true);
    bool IsAlive(bool withChildren = true) const;
    // From Play until Stop, or until a system that does not loop has finished and its last particle died.
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    // Seconds into the current cycle.
    float Time() const { return static_cast<float>(_time); }

    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    // Their size and colour are worked out from their age here, when first read after a frame.
    std::span<const Particle> Particles() const {
        if (_looksStale) RefreshLooks();
        return _particles;
    }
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

    // Picked from per particle; empty: every particle starts in `_startColor`.
    const std::vector<engine::Color>& StartColors() const { return _startColors; }
    void StartColors(std::vector<engine::Color> value) { _startColors = std::move(value); }
    // Keys spread evenly from birth to death, times the start colour; empty: the start colour fading
    // out (alpha times 1 - t squared).
    const std::vector<engine::Color>& ColorOverLifetime() const { return _colorOverLifetime; }
    void ColorOverLifetime(std::vector<engine::Color> value) {
        if (_looksStale) RefreshLooks();  // those in the air keep their looks until the next frame
        _colorOverLifetime = std::move(value);
    }
    // Size factors spread evenly from birth to death; empty: the start size throughout.
    const std::vector<float>& SizeOverLifetime() const { return _sizeOverLifetime; }
    void SizeOverLifetime(std::vector<float> value) {
        if (_looksStale) RefreshLooks();
        _sizeOverLifetime = std::move(value);
    }
    EmitShape Shape() const { return _emitShape; }
    void Shape(EmitShape value) { _emitShape = value; }
    // The sphere's or circle's radius in x; the box's full size.
    Vector3 ShapeSize() const { return _emitSize; }
    void ShapeSize(Vector3 value) { _emitSize = value; }
    // A start velocity is (direction + spread * a random unit vector + radial * the way out from the
    // centre) * start speed, in world axes; the defaults fly every way evenly.
    Vector3 Direction() const { return _direction; }
    void Direction(Vector3 value) { _direction = value; }
    float Spread() const { return _spread; }
    void Spread(float value) { _spread = value; }
    float Radial() const { return _radial; }
    void Radial(float value) { _radial = value; }
    // Fractions (0..1) by which each particle's speed, size and lifetime fall short of the start value at random.
    float SpeedJitter() const { return _speedJitter; }
    void SpeedJitter(float value) { _speedJitter = value; }
    float SizeJitter() const { return _sizeJitter; }
    void SizeJitter(float value) { _sizeJitter = value; }
    float LifetimeJitter() const { return _lifetimeJitter; }
    void LifetimeJitter(float value) { _lifetimeJitter = value; }
    // Speed lost per second: velocity times e^(-drag * t).
    float Drag() const { return _drag; }
    void Drag(float value) { _drag = value; }
    // Most spin in degrees per second, either way.
    float SpinSpeed() const { return _spinSpeed; }
    void SpinSpeed(float value) { _spinSpeed = value; }
    // Particles ride along with the system's position (not its rotation).
    bool LocalSpace() const { return _localSpace; }
    void LocalSpace(bool value) { _localSpace = value; }
    // Where particle positions are measured from: the system's position in local space, else the origin.
    Vector3 SimulationOrigin() const;

    ParticleLook Look() const { return _look; }
    void Look(ParticleLook value) { _look = value; }
    // Light added to what is behind, not painted over it (sparks, flashes).
    bool Additive() const { return _additive; }
    void Additive(bool value) { _additive = value; }
    // Lies in the ground plane instead of facing the camera.
    bool Flat() const { return _flat; }
    void Flat(bool value) { _flat = value; }
    // Drawn over the HUD and the outcome screens.
    bool OverUi() const { return _overUi; }
    void OverUi(bool value) { _overUi = value; }
    // Drawn this many units nearer the camera than it is, so that a halo around a ball stays in front of it.
    float NearerBy() const { return _nearerBy; }
    void NearerBy(float value) { _nearerBy = value; }
    // A streak is its flight over this many seconds long (and never shorter than its size).
    float StreakSeconds() const { return _streakSeconds; }
    void StreakSeconds(float value) { _streakSeconds = value; }

    // Called by the effects phase.
    void Simulate(float deltaTime);

    static void Reflect(Fields<ParticleSystem>& fields);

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
    // Nothing to simulate: a frame would change nothing.
    bool Idle() const { return !_playing && !_emitting && _particles.empty(); }
    void MarkBusy();
    void SanitiseSettings();
    void EmitSpan(double from, double to);
    void Emit(int count) { EmitFrom(GetTransform().Position(), count); }
    void EmitFrom(Vector3 origin, int count);
    void BurstSelfAt(Vector3 position);
    // The size and colour a particle shows at its age.
    void Look(Particle& p) const;
    void RefreshLooks() const;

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
    std::vector<engine::Color> _startColors;
    std::vector<engine::Color> _colorOverLifetime;
    std::vector<float> _sizeOverLifetime;
    EmitShape _emitShape = EmitShape::Point;
    Vector3 _emitSize{1, 1, 1};
    Vector3 _direction{0, 0, 0};
    float _spread = 1;
    float _radial = 0;
    float _speedJitter = 0;
    float _sizeJitter = 0;
    float _lifetimeJitter = 0;
    float _drag = 0;
    float _spinSpeed = 0;
    bool _localSpace = false;
    ParticleLook _look = ParticleLook::Dot;
    bool _additive = false;
    bool _flat = false;
    bool _overUi = false;
    float _streakSeconds = 0.05f;
    float _nearerBy = 0;

    // Capacity fixed at wake. Mutable for the looks, worked out on first read (see Particles()).
    mutable std::vector<Particle> _particles;
    mutable bool _looksStale = false;
    float _keepStep = 0, _keepDrag = 0, _keep = 1;  // the last frame's drag factor and what it was for
    bool _playing = false;
    bool _emitting = false;
    double _time = 0;
    double _emissionDebt = 0;  // fractional particles owed by the rate
    engine::Random _random;
    detail::EffectsSystem* _effects = nullptr;  // the phase it is awake in
    ParticleSystem* _previousAwake = nullptr;   // the effects phase's list, in wake order
    ParticleSystem* _nextAwake = nullptr;
    bool _busy = false;                         // in the phase's list of systems to simulate
    ParticleSystem* _previousBusy = nullptr;
    ParticleSystem* _nextBusy = nullptr;
};

// A short shake of the view: an offset the renderer adds to the position of the camera on the same
// object. Nothing else reads it, so the camera's transform, its screen rays and all that game code sees
// stay where they are. The offset lies in the camera's own right-up plane and swings smoothly, fading
// out to exactly zero when the shake is over.
class CameraShake final : public Component {
public:
    // Shakes by up to `amplitude` world units, fading out over `seconds`. A shake weaker than what is
    // left of the running one is ignored; a stronger one takes over.
    void Shake(float amplitude, float seconds);
    Vector3 Offset() const { return _offset; }
    bool IsShaking() const { return _remaining > 0; }
    // Advances the shake by `deltaTime` seconds (done each frame after the updates).
    void Advance(float deltaTime);

    // The offset of the view of `camera`'s object; zero without a shake.
    static Vector3 OffsetOf(const Component& camera);

    static void Reflect(Fields<CameraShake>& fields);

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    float _frequency = 14;  // swings per second
    float _amplitude = 0;
    float _duration = 0;
    float _remaining = 0;
    float _time = 0;
    Vector3 _offset{0, 0, 0};
};

// Adds the effects phase to a world (once). A particle system waking in a world without it adds it
// itself; calling this at set-up only fixes the moment.
void InstallEffects(World& world);
void RegisterFxComponents();

}  // namespace engine
