/*
 * Runs particle emitters: settings are repaired on waking, playback flags drive emission, and each
 * step ages, moves and removes particles before emitting new ones. Timed emission goes from
 * Simulate through EmitSpan, while BurstAt emits directly at a given place without starting
 * playback. Both end in a buffer that is reserved up front and does not grow during emission, so
 * particles beyond the limit are dropped. Size and colour are not updated while stepping; a stale
 * flag is set, and RefreshLooks must run before they are read.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/log.h"
#include "engine/core/fields.h"
#include "engine/fx/effects_system.h"
#include "engine/fx/fx.h"

namespace engine {
namespace {

constexpr float kGravity = -9.81f;
constexpr float kMinDuration = 0.01f;  // keeps a looping cycle from spinning in place
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRadiansPerDegree = 0.017453292f;

// A uniform direction on the unit sphere.
Vector3 RandomUnit(Random& random) {
    // Equal slices of z cover equal areas of a sphere, so a uniform z and a uniform angle give no
    // bunching at the poles. The max keeps rounding from passing a negative number to the root.
    const float z = random.Range(-1.0f, 1.0f);
    const float angle = random.Range(0.0f, kTwoPi);
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {ring * std::cos(angle), ring * std::sin(angle), z};
}

// `value` less a random share of up to `jitter` of it; no draw without jitter.
float Jittered(Random& random, float value, float jitter) { return jitter > 0 ? value * (1 - jitter * random.Value()) : value; }

// The keys spread evenly over 0..1, read at `t`.
template <typename T, typename Mix>
T SampleEvenly(const std::vector<T>& keys, float t, Mix mix) {
    // A lone key has no neighbour to mix with, and size() - 2 below would wrap around. An empty
    // list must be ruled out by the caller, as Look does.
    if (keys.size() == 1) return keys[0];
    const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
    // The cap lets t = 1 use the last pair: with three keys, at is 2, i becomes 1 and the mix
    // fraction is 1, giving keys[2]. At t = 0.75, at is 1.5, halfway between keys[1] and keys[2].
    const auto i = std::min(static_cast<std::size_t>(at), keys.size() - 2);
    return mix(keys[i], keys[i + 1], at - static_cast<float>(i));
}

Color MixColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
float MixFloat(float a, float b, float t) { return a + (b - a) * t; }

// The systems on the active descendants of `parent`, depth first.
template <typename Action>
void ForEachDescendantSystem(const Transform& parent, Action& action) {
    for (const Transform* child : parent.Children()) {
        const GameObject& object = child->GetGameObject();
        // Skips the whole subtree under an inactive object, not just the object itself. The parent
        // is not visited either, so callers handle their own system separately.
        if (!object.ActiveInHierarchy()) continue;
        if (ParticleSystem* system = object.GetComponent<ParticleSystem>()) action(*system);
        ForEachDescendantSystem(*child, action);
    }
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void ParticleSystem::Reflect(Fields<ParticleSystem>& fields) {
    // Duration, lifetime, speed and size are declared without a range, so their lower bounds come
    // from SanitiseSettings.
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
    fields.Add("_startColors", &ParticleSystem::_startColors);
    fields.Add("_colorOverLifetime", &ParticleSystem::_colorOverLifetime);
    fields.Add("_sizeOverLifetime", &ParticleSystem::_sizeOverLifetime);
    fields.Add("_emitShape", &ParticleSystem::_emitShape);
    fields.Add("_emitSize", &ParticleSystem::_emitSize);
    fields.Add("_direction", &ParticleSystem::_direction);
    fields.Add("_spread", &ParticleSystem::_spread);
    fields.Add("_radial", &ParticleSystem::_radial);
    fields.Add("_speedJitter", &ParticleSystem::_speedJitter, {0, 1});
    fields.Add("_sizeJitter", &ParticleSystem::_sizeJitter, {0, 1});
    fields.Add("_lifetimeJitter", &ParticleSystem::_lifetimeJitter, {0, 1});
    fields.Add("_drag", &ParticleSystem::_drag, {0, 1000});
    fields.Add("_spinSpeed", &ParticleSystem::_spinSpeed, {0, 100000});
    fields.Add("_localSpace", &ParticleSystem::_localSpace);
    fields.Add("_look", &ParticleSystem::_look);
    fields.Add("_additive", &ParticleSystem::_additive);
    fields.Add("_flat", &ParticleSystem::_flat);
    fields.Add("_overUi", &ParticleSystem::_overUi);
    fields.Add("_streakSeconds", &ParticleSystem::_streakSeconds, {0, 10});
    fields.Add("_nearerBy", &ParticleSystem::_nearerBy);
}

// The loaded maximum may still be negative here, and a negative number cast to size_t would ask
// for an enormous buffer.
void ParticleSystem::OnFieldsLoaded() { _particles.reserve(static_cast<std::size_t>(std::max(0, _maxParticles))); }

void ParticleSystem::Awake() {
    // Must come before the reserve, which casts _maxParticles without a check of its own.
    SanitiseSettings();
    _particles.reserve(static_cast<std::size_t>(_maxParticles));
    _random.Seed(detail::EffectsSystem::Of(GetWorld()).Add(*this));
}

void ParticleSystem::OnEnable() {
    if (_playOnAwake) PlaySelf();
}

// StopSelf alone lets live particles finish; clearing them as well means a system enabled again
// starts with an empty buffer.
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
    // Set from code these have no range check on the way in.
    auto within = [&](float& value, float low, float high, const char* field) {
        if (value >= low && value <= high) return;
        std::string message(field);
        message += " is outside ";
        message += std::to_string(low);
        message += "..";
        message += std::to_string(high);
        warn(message);
        // Finite values go to the nearer bound, while NaN and both infinities go to the low one: a
        // jitter of 1.5 becomes 1, an infinite one becomes 0.
        value = std::isfinite(value) ? std::clamp(value, low, high) : low;
    };
    within(_speedJitter, 0, 1, "_speedJitter");
    within(_sizeJitter, 0, 1, "_sizeJitter");
    within(_lifetimeJitter, 0, 1, "_lifetimeJitter");
    within(_drag, 0, 1000, "_drag");
    within(_spinSpeed, 0, 100000, "_spinSpeed");
    within(_streakSeconds, 0, 10, "_streakSeconds");
    if (!std::isfinite(_nearerBy)) {
        warn("_nearerBy is not a number; using 0");
        _nearerBy = 0;
    }
    if (_maxParticles < 0) {
        warn("_maxParticles " + std::to_string(_maxParticles) + " is below 0; using 0");
        _maxParticles = 0;
    }
    for (std::size_t i = 0; i < _bursts.size(); ++i) {
        ParticleBurst& burst = _bursts[i];
        // Written so that a NaN time also fails. The entry stays in the list with a count of 0,
        // which emits nothing.
        if (burst.count >= 0 && burst.time >= 0) continue;
        warn("_bursts[" + std::to_string(i) + "] has a negative time or count; ignored");
        burst.count = 0;
    }
}

// ---------------------------------------------------------------- control

void ParticleSystem::PlaySelf() {
    // Playing a system that is already emitting does not restart its cycle. After a stop it starts
    // again from time 0, alongside any particles still alive.
    if (_emitting) return;
    _playing = true;
    _emitting = true;
    _time = 0;
    _emissionDebt = 0;
    MarkBusy();
}

void ParticleSystem::MarkBusy() {
    if (_effects) _effects->MarkBusy(*this);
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

// Only the particles go; the playback flags stay, so an emitting system carries on filling the
// buffer.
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

void ParticleSystem::BurstSelfAt(Vector3 position) {
    if (!IsActiveAndEnabled()) return;  // an asleep system is neither simulated nor drawn
    int count = 0;
    // Burst times are ignored here: bursts of 10 at 0 s and 5 at 1 s give 15 at once. The max is
    // needed because Bursts() stores its list unchecked, and a negative count would reduce the
    // sum.
    for (const ParticleBurst& burst : _bursts) count += std::max(0, burst.count);
    EmitFrom(position, count);
}

void ParticleSystem::BurstAt(Vector3 position, bool withChildren) {
    BurstSelfAt(position);
    if (!withChildren) return;
    const Vector3 self = GetTransform().Position();
    // Keeps each descendant's world offset from this object: with this one at x = 1 and a child at
    // x = 3, a burst at x = 10 puts the child's at x = 12.
    auto burst = [&](ParticleSystem& s) { s.BurstSelfAt(position + (s.GetTransform().Position() - self)); };
    ForEachDescendantSystem(GetTransform(), burst);
}

// Only the position is followed in local space; the object's rotation and scale do not enter into
// it.
Vector3 ParticleSystem::SimulationOrigin() const { return _localSpace ? GetTransform().Position() : Vector3{}; }

void ParticleSystem::Bursts(std::vector<ParticleBurst> value) { _bursts = std::move(value); }

void ParticleSystem::MaxParticles(int value) {
    _maxParticles = std::max(0, value);
    // Lowering the maximum drops particles from the end of the buffer, which are not necessarily
    // the oldest, since removal in Simulate reorders them. The reserve afterwards matters when
    // raising it, as EmitFrom is also bounded by capacity.
    if (_particles.size() > static_cast<std::size_t>(_maxParticles)) _particles.resize(static_cast<std::size_t>(_maxParticles));
    _particles.reserve(static_cast<std::size_t>(_maxParticles));
}

// ---------------------------------------------------------------- simulation

void ParticleSystem::Look(Particle& p) const {
    const float t = p.NormalizedAge();
    p.size = _sizeOverLifetime.empty() ? p.startSize : p.startSize * SampleEvenly(_sizeOverLifetime, t, MixFloat);
    // Without colour keys a particle fades by the square of its age, slowly at first: alpha is 75%
    // of its start at half its life and 0 at the end. With keys, the key multiplies the start
    // colour, alpha included.
    if (_colorOverLifetime.empty()) {
        p.color = p.startColor;
        p.color.a *= 1 - t * t;
    } else {
        const Color key = SampleEvenly(_colorOverLifetime, t, MixColor);
        const Color& c = p.startColor;
        p.color = {c.r * key.r, c.g * key.g, c.b * key.b, c.a * key.a};
    }
}

void ParticleSystem::RefreshLooks() const {
    _looksStale = false;
    for (Particle& p : _particles) Look(p);
}

void ParticleSystem::Simulate(float deltaTime) {
    // Turns away NaN as well as zero and negative steps.
    if (!(deltaTime > 0)) return;
    const float fall = kGravity * _gravityModifier * deltaTime;
    // The exponential is recomputed only when the step or the drag changes. It makes drag
    // independent of step length: two steps of 0.01 s slow a particle as much as one of 0.02 s.
    if (_keepStep != deltaTime || _keepDrag != _drag) {
        _keepStep = deltaTime;
        _keepDrag = _drag;
        _keep = _drag > 0 ? std::exp(-_drag * deltaTime) : 1.0f;
    }
    const float keep = _keep;
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            p = _particles.back();  // order does not matter to anyone, and this keeps the buffer packed
            _particles.pop_back();
            // The index stays put because the particle just moved into this slot has not been aged
            // yet.
            continue;
        }
        // Velocity changes before position, so this step's move already includes gravity and drag.
        p.velocity.y += fall;
        p.velocity *= keep;
        p.position += p.velocity * deltaTime;
        p.rotation += p.spin * deltaTime;
        ++i;
    }
    _looksStale = !_particles.empty();

    // The frame's time is cut at cycle ends so that rate and bursts count per cycle.
    double remaining = deltaTime;
    // Runs after the ageing loop, so new particles start at age 0 and first move on the next step.
    // With a duration of 1, a time of 0.9 and a step of 0.25, a looping system emits over 0.9..1
    // and then 0..0.15; one that does not loop stops at 1.
    while (_emitting && remaining > 0) {
        const double to = std::min(_time + remaining, static_cast<double>(_duration));
        EmitSpan(_time, to);
        remaining -= to - _time;
        _time = to;
        if (_time < _duration) break;
        if (_looping) _time = 0;
        else _emitting = false;
    }
    // A system that has run its course counts as playing until its last particle dies.
    if (_playing && !_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::EmitSpan(double from, double to) {
    // Fractions carry over between spans: at 10 per second, a span of 0.25 s makes 2.5, so 2 are
    // emitted and 0.5 waits; the next span reaches 3 and emits 3.
    _emissionDebt += _rateOverTime * (to - from);
    // The small allowance keeps float frame times (0.02 is a hair under) from losing a particle.
    const auto due = static_cast<int>(std::floor(_emissionDebt + 1e-3));
    // The debt can dip just below zero when the allowance rounds up, and that shortfall carries
    // on, so the average rate holds.
    _emissionDebt -= due;
    Emit(due);
    // The end of a span is excluded, so a burst on the boundary between two spans fires once. A
    // burst at 0 fires every cycle, and one timed at _duration or later never does.
    for (const ParticleBurst& burst : _bursts)
        if (burst.time >= from && burst.time < to) Emit(burst.count);
}

void ParticleSystem::EmitFrom(Vector3 origin, int count) {
    // Staying within capacity means emplace_back never reallocates, even if the maximum exceeds
    // what was reserved.
    const std::size_t limit = std::min(static_cast<std::size_t>(_maxParticles), _particles.capacity());
    if (count <= 0 || _particles.size() >= limit) return;
    // Local-space particles are stored relative to the object: a burst at x = 5 from an object at
    // x = 2 is stored around x = 3.
    const Vector3 base = _localSpace ? origin - GetTransform().Position() : origin;
    for (int i = 0; i < count && _particles.size() < limit; ++i) {
        // Drawn even when _spread is 0, so turning spread off does not shift the random draws that
        // follow.
        const Vector3 unit = RandomUnit(_random);
        Vector3 offset, outward;
        switch (_emitShape) {
            case EmitShape::Point: break;
            case EmitShape::Sphere:
                // Particles start on the surface at exactly _emitSize.x from the centre, not
                // throughout the volume. The circle likewise uses only its rim, lying flat in the
                // XZ plane.
                outward = RandomUnit(_random);
                offset = outward * _emitSize.x;
                break;
            case EmitShape::Circle: {
                const float angle = _random.Range(0.0f, kTwoPi);
                outward = {std::cos(angle), 0, std::sin(angle)};
                offset = outward * _emitSize.x;
                break;
            }
            case EmitShape::Box:
                // _emitSize is the full extent of the box: an x of 4 places particles from -2 to
                // 2.
                offset = {_random.Range(-0.5f, 0.5f) * _emitSize.x, _random.Range(-0.5f, 0.5f) * _emitSize.y,
                          _random.Range(-0.5f, 0.5f) * _emitSize.z};
                outward = offset.Normalized();
                break;
        }
        Particle& p = _particles.emplace_back();
        p.position = base + offset;
        // Speed scales the whole sum, and _direction is not normalised, so its length counts too.
        // Jitter only ever lowers a value: a speed of 10 with jitter 0.2 falls between 8 and 10.
        p.velocity = (_direction + unit * _spread + outward * _radial) * Jittered(_random, _startSpeed, _speedJitter);
        p.lifetime = Jittered(_random, _startLifetime, _lifetimeJitter);
        p.startSize = Jittered(_random, _startSize, _sizeJitter);
        p.startColor = _startColors.empty()
                           ? _startColor
                           : _startColors[static_cast<std::size_t>(_random.Range(0, static_cast<int>(_startColors.size())))];
        if (_spinSpeed > 0) {
            p.rotation = _random.Range(0.0f, kTwoPi);
            // The sign is random, so particles turn either way: a _spinSpeed of 90 gives up to
            // about 1.57 radians per second in each direction.
            p.spin = _random.Range(-1.0f, 1.0f) * _spinSpeed * kRadiansPerDegree;
        }
        _looksStale = true;
    }
    // Needed here as well as in PlaySelf, because BurstSelfAt can add particles to a system that
    // is not playing.
    MarkBusy();
}

}  // namespace engine
