// Tweens: a transform's position, rotation or scale (or any float) driven from where it is to a target
// over a duration, in the tweens phase of the frame.
//
// - A tween takes its start value at its first update, in the first tweens phase after it was created,
//   and that update already advances it by the frame time. One created inside a completion callback
//   therefore starts in the next tweens phase.
// - The default ease is OutQuad. At the end the tween sets the end value exactly, runs its completion
//   callback and is recycled.
// - Killing stops a tween where it is, without its callback. A tween whose target is destroyed, or whose
//   target's object is deactivated after the tween was created, is killed the same way.
// - Tweens come from a pool of reused slots and callbacks keep their captures in place (SmallFunction),
//   so starting tweens in steady play costs no heap allocation.
//
//     engine::DoScale(transform, {1.35f, 1.35f, 1.35f}, 0.15f).OnComplete([&transform] {
//         engine::DoScale(transform, engine::Vector3::One(), 0.15f);
//     });
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/small_function.h"

namespace engine {

class Transform;
class TweenSystem;
class World;

enum class Ease : std::uint8_t { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack, InOutSine };
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in 0..1 (clamped). Every curve gives 0 at 0 and 1 at 1; OutBack overshoots between.
float Evaluate(Ease ease, float t);

enum class PathSpace : std::uint8_t { World, Local };

using TweenCallback = SmallFunction<void()>;
using FloatSetter = SmallFunction<void(float)>;

// A handle to a pooled tween. It goes stale when the tween completes or is killed; then every call on
// it does nothing and IsActive() is false. A handle must not outlive its World.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    // Seconds to wait before starting; the start value is taken when the wait is over.
    Tween& SetDelay(float seconds);
    // Runs once, in the tweens phase, after the end value was set. Replaces an earlier callback.
    Tween& OnComplete(TweenCallback callback);
    bool IsActive() const;
    // Stops where it is, without the completion callback.
    void Kill();

private:
    friend class TweenSystem;
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : _system(system), _index(index), _generation(generation) {}

    TweenSystem* _system = nullptr;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

// Along a polyline at constant speed in eased progress (linear path, full 3D; the rotation is left
// alone). The current position, world or local as `space` says, is prepended at the first update
// unless it already equals the first point.
Tween DoPath(Transform& target, std::span<const Vector3> points, float duration, PathSpace space = PathSpace::World);

// World position; the axis forms write only their axis on each update and keep what other code does
// to the other two.
Tween DoMove(Transform& target, Vector3 to, float duration);
Tween DoMoveX(Transform& target, float to, float duration);
Tween DoMoveY(Transform& target, float to, float duration);
Tween DoMoveZ(Transform& target, float to, float duration);
Tween DoLocalMove(Transform& target, Vector3 to, float duration);
Tween DoLocalMoveX(Transform& target, float to, float duration);
Tween DoLocalMoveY(Transform& target, float to, float duration);
Tween DoLocalMoveZ(Transform& target, float to, float duration);

// Local scale.
Tween DoScale(Transform& target, Vector3 to, float duration);

// From the current Euler angles to `euler` (taken modulo 360), each axis the shortest way round, so
// no axis turns more than 180 degrees.
Tween DoRotate(Transform& target, Vector3 euler, float duration);
Tween DoLocalRotate(Transform& target, Vector3 euler, float duration);

// Shakes the local rotation and ends on the rotation it started from. `strength` is in degrees;
// vibrato is the number of swings per second. The segments are linear in time: the ease is not used.
// The swings are drawn from the world's shared random generator when the tween is created.
Tween DoShakeRotation(Transform& target, float duration, float strength = 90, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

// Calls `setter` with a value from `from` to `to`. The tween dies with `owner` (and with its object's
// deactivation when the owner is a scene object, a component or a transform); with no owner it runs
// to its end.
Tween DoFloat(Ref<Object> owner, float from, float to, float duration, FloatSetter setter);

// Kills every tween whose target (the transform, or a float tween's owner) is `target`, without their
// callbacks. Returns how many were killed.
int KillTweens(const Object& target);

// Adds the tween system to the world's tweens phase; the Do functions install it when missing.
void InstallTweens(World& world);

}  // namespace engine
