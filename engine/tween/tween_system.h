// The tweens phase: a pool of tween slots updated in creation order. Slots live in a deque, so a
// callback or setter that starts tweens (growing the pool) never moves the slot being updated; a
// finished or killed slot is handed back only after the loop, with its buffers' capacity kept. Each slot
// gets room for a 100-point path when the pool grows, so reusing slots in steady play does not allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace engine {

namespace detail {

enum class TweenKind : std::uint8_t { Path, Move, Scale, Rotate, Shake, Float };

struct TweenSlot {
    enum class State : std::uint8_t { Free, Active, Dead };

    std::uint32_t index = 0;  // its place in the pool, fixed for the pool's life
    std::uint32_t generation = 0;
    State state = State::Free;
    TweenKind kind = TweenKind::Move;
    bool local = false;     // local position or rotation rather than world
    bool started = false;   // start values taken
    bool hasTarget = false;
    bool watchesObject = false;
    std::int8_t axis = -1;  // a single-axis move: 0, 1 or 2; -1 moves all three
    Ease ease = kDefaultEase;

    float duration = 0;
    float delay = 0;
    double elapsed = 0;

    Ref<Object> target;           // the transform, or a float tween's owner
    Ref<GameObject> object;       // whose deactivation or destruction ends the tween
    std::uint32_t deactivations = 0;

    Vector3 from, to, change;     // Euler degrees for rotations
    float floatFrom = 0, floatTo = 0;
    std::vector<Vector3> points;  // path waypoints, or shake offsets then segment targets
    std::vector<float> marks;     // path cumulative lengths, or shake segment ends as fractions of 1
    TweenCallback onComplete;
    FloatSetter setter;
};

// The scene object a target belongs to (itself, a transform's or a component's), or nullptr.
const GameObject* ObjectOf(const Object* target);

// marks[i] becomes the length of the polyline from points[0] to points[i].
void MeasurePolyline(std::span<const Vector3> points, std::vector<float>& marks);
// The point at `distance` along the polyline (clamped to its ends).
Vector3 PointAtDistance(std::span<const Vector3> points, std::span<const float> marks, float distance);

// Draws a rotation shake: `offsets` are each segment's end relative to the start angles (the last is
// zero) and `ends` each segment's end as a fraction of the duration.
void BuildShake(Random& random, float duration, float strength, int vibrato, float randomness, bool fadeOut,
                std::vector<Vector3>& offsets, std::vector<float>& ends);
// The shake's angles at progress t, given the start angles and the absolute segment targets.
Vector3 ShakeAngles(Vector3 start, std::span<const Vector3> targets, std::span<const float> ends, float t);

}  // namespace detail

class TweenSystem final : public WorldSystem {
public:
    TweenSystem() = default;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // A fresh active slot for `target` (none for an ownerless float tween); its handle is HandleOf(slot).
    detail::TweenSlot& Create(detail::TweenKind kind, const Object* target, float duration);
    Tween HandleOf(const detail::TweenSlot& slot);

    detail::TweenSlot* Find(std::uint32_t index, std::uint32_t generation);
    void Kill(detail::TweenSlot& slot) { slot.state = detail::TweenSlot::State::Dead; }
    int KillTarget(const Object& target);
    std::size_t ActiveCount() const;
    // Slots ever made: the pool's size, which never shrinks.
    std::size_t SlotCount() const { return _slots.size(); }
    // Grows the pool to at least `count` slots now, so that play up to that many tweens at once
    // makes none.
    void Reserve(std::size_t count);

    void Step(World& world, float deltaTime) override;

private:
    bool TargetAlive(const detail::TweenSlot& slot) const;
    // Advances by dt; true when the tween reached its end.
    bool Advance(detail::TweenSlot& slot, float dt);
    void TakeStartValues(detail::TweenSlot& slot, Transform* transform);
    void Apply(detail::TweenSlot& slot, float t);
    void ReleaseDead();
    detail::TweenSlot& Grow();

    std::deque<detail::TweenSlot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<std::uint32_t> _order;     // slots in creation order; one entry per slot in use
    std::vector<std::uint32_t> _released;  // scratch for ReleaseDead
};

// The world's tween system, installed on first use.
TweenSystem& Tweens(World& world);

}  // namespace engine
