#include "engine/tween/tween_system.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace engine {
namespace {

using detail::TweenKind;
using detail::TweenSlot;
using State = TweenSlot::State;

// Frame times are floats summed into a double; this absorbs their rounding so that a tween of exactly
// n frames ends on the n-th frame.
constexpr double kTimeTolerance = 1e-5;

// Room in every slot for an arc of 100 points plus the start point; longer paths grow their slot once.
constexpr std::size_t kSlotPoints = 128;

// Points within about 1e-5 of each other are one waypoint: a start already on the path adds none.
bool SamePoint(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < 9.99999944e-11f; }

// Any axis other than 0 or 1 yields z, so callers must rule out -1 first.
float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

// Finds the scene object whose deactivation should end the tween. Null means there is none to
// watch, as for a plain Object that is not part of the scene.
const GameObject* detail::ObjectOf(const Object* target) {
    if (!target) return nullptr;
    if (auto* object = dynamic_cast<const GameObject*>(target)) return object;
    if (auto* transform = dynamic_cast<const Transform*>(target)) return &transform->GetGameObject();
    if (auto* component = dynamic_cast<const Component*>(target)) return &component->GetGameObject();
    return nullptr;
}

TweenSlot& TweenSystem::Grow() {
    TweenSlot& grown = _slots.emplace_back();
    grown.index = static_cast<std::uint32_t>(_slots.size() - 1);
    // Sized once, as the pool grows: whichever slot a later path lands in already has the room.
    grown.points.reserve(kSlotPoints);
    grown.marks.reserve(kSlotPoints);
    // Room for every slot to be free or in order at once, made while the pool grows.
    if (_freeSlots.capacity() < _slots.size()) _freeSlots.reserve(2 * _slots.size());
    if (_order.capacity() < _slots.size()) _order.reserve(2 * _slots.size());
    if (_released.capacity() < _slots.size()) _released.reserve(2 * _slots.size());
    return grown;
}

void TweenSystem::Reserve(std::size_t count) {
    // Taken last-in first-out, so the lowest new index is handed out first.
    const std::size_t before = _slots.size();
    while (_slots.size() < count) Grow();
    for (std::size_t i = _slots.size(); i > before; --i) _freeSlots.push_back(static_cast<std::uint32_t>(i - 1));
}

TweenSlot& TweenSystem::Create(TweenKind kind, const Object* target, float duration) {
    std::uint32_t index;
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = Grow().index;
    }
    TweenSlot& s = _slots[index];
    if (++s.generation == 0) s.generation = 1;
    s.state = State::Active;
    s.kind = kind;
    s.local = false;
    s.started = false;
    s.axis = -1;
    s.ease = kDefaultEase;
    s.duration = std::max(0.0f, duration);
    s.delay = 0;
    s.elapsed = 0;
    s.hasTarget = target != nullptr;
    s.target = Ref<Object>(target);
    const GameObject* object = detail::ObjectOf(target);
    s.watchesObject = object != nullptr;
    s.object = Ref<GameObject>(object);
    s.deactivations = object ? object->Deactivations() : 0;
    s.points.clear();
    s.marks.clear();
    _order.push_back(index);
    return s;
}

Tween TweenSystem::HandleOf(const TweenSlot& slot) { return Tween(this, slot.index, slot.generation); }

// Both tests are needed: a Dead slot keeps its generation until it is reused, so the generation
// alone would still match a finished tween.
TweenSlot* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= _slots.size()) return nullptr;
    TweenSlot& s = _slots[index];
    return s.generation == generation && s.state == State::Active ? &s : nullptr;
}

// Only marks the slots and leaves the order list alone, because a callback may call this while
// Step is walking that list. Float tweens without an owner are passed over.
int TweenSystem::KillTarget(const Object& target) {
    int killed = 0;
    const Ref<Object> ref(target);
    for (std::uint32_t index : _order) {
        TweenSlot& s = _slots[index];
        if (s.state != State::Active || !s.hasTarget) continue;
        if (s.target.RawIndex() != ref.RawIndex() || s.target.RawGeneration() != ref.RawGeneration()) continue;
        s.state = State::Dead;
        ++killed;
    }
    return killed;
}

// Counts states instead of taking the list's size, since Dead tweens stay listed until
// ReleaseDead.
std::size_t TweenSystem::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(_order.begin(), _order.end(), [this](std::uint32_t index) {
        return _slots[index].state == State::Active;
    }));
}

bool TweenSystem::TargetAlive(const TweenSlot& s) const {
    // hasTarget separates a tween that never had a target, which may run on, from one whose
    // reference has gone null.
    if (s.hasTarget && !s.target) return false;
    if (!s.watchesObject) return true;
    const GameObject* object = s.object.Get();
    return object && !object->IsDestroyed() && object->Deactivations() == s.deactivations;
}

// Must run once per tween, because the path and shake cases rewrite s.points in place. The
// transform is null for Float, whose start value was given at creation.
void TweenSystem::TakeStartValues(TweenSlot& s, Transform* transform) {
    switch (s.kind) {
        case TweenKind::Path: {
            Vector3 current = s.local ? transform->LocalPosition() : transform->Position();
            // An empty path receives the current position as its only point, so s.marks is never
            // empty when Apply reads its last entry.
            if (s.points.empty() || !SamePoint(current, s.points.front())) s.points.insert(s.points.begin(), current);
            detail::MeasurePolyline(s.points, s.marks);
            break;
        }
        case TweenKind::Move:
            s.from = s.local ? transform->LocalPosition() : transform->Position();
            s.change = s.to - s.from;
            break;
        case TweenKind::Scale:
            s.from = transform->LocalScale();
            s.change = s.to - s.from;
            break;
        case TweenKind::Rotate:
            s.from = s.local ? transform->LocalEulerAngles() : transform->EulerAngles();
            // From 350 to 10 degrees the change is +20, not -340.
            s.change = {mathf::DeltaAngle(s.from.x, s.to.x), mathf::DeltaAngle(s.from.y, s.to.y),
                        mathf::DeltaAngle(s.from.z, s.to.z)};
            break;
        case TweenKind::Shake:
            s.from = transform->LocalEulerAngles();
            // The last offset is zero, so the final target equals the starting angles.
            for (Vector3& offset : s.points) offset += s.from;  // offsets become segment targets
            break;
        case TweenKind::Float: break;
    }
}

void TweenSystem::Apply(TweenSlot& s, float t) {
    const float e = Evaluate(s.ease, t);
    const bool end = t >= 1;  // the end value is set exactly, not as start + change
    if (s.kind == TweenKind::Float) {
        if (s.setter) s.setter(end ? s.floatTo : s.floatFrom + (s.floatTo - s.floatFrom) * e);
        return;
    }
    // The cast relies on every kind but Float being created with a Transform as its target. Step
    // has checked that the target is alive before control gets here.
    auto* transform = static_cast<Transform*>(s.target.Get());
    switch (s.kind) {
        case TweenKind::Path: {
            // An ease that overshoots gives e above 1, but a distance beyond the last mark yields
            // the last point, so the path does not run past its end.
            Vector3 p = detail::PointAtDistance(s.points, s.marks, e * s.marks.back());
            if (s.local) transform->LocalPosition(p);
            else transform->Position(p);
            break;
        }
        case TweenKind::Move: {
            Vector3 value = end ? s.to : s.from + s.change * e;
            if (s.axis >= 0) {
                Vector3 current = s.local ? transform->LocalPosition() : transform->Position();
                Axis(current, s.axis) = Axis(value, s.axis);
                value = current;
            }
            if (s.local) transform->LocalPosition(value);
            else transform->Position(value);
            break;
        }
        case TweenKind::Scale: transform->LocalScale(end ? s.to : s.from + s.change * e); break;
        case TweenKind::Rotate: {
            // The end needs no special case: from + change matches the requested angles modulo
            // 360. Turning from 350 to 10 ends at 370, which is the same orientation.
            Quaternion q = Quaternion::Euler(s.from + s.change * e);
            if (s.local) transform->LocalRotation(q);
            else transform->Rotation(q);
            break;
        }
        case TweenKind::Shake:
            transform->LocalRotation(Quaternion::Euler(detail::ShakeAngles(s.from, s.points, s.marks, t)));
            break;
        case TweenKind::Float: break;
    }
}

// Returns true once the end value has been applied. A tween still waiting out its delay touches
// neither its target nor its start values.
bool TweenSystem::Advance(TweenSlot& s, float dt) {
    double step = dt;
    if (s.delay > 0) {
        s.delay -= dt;
        if (s.delay > 0) return false;
        // With 0.010 seconds of delay left and a frame of 0.016, the tween starts with a step of
        // 0.006, so delays do not round up to whole frames.
        step = -static_cast<double>(s.delay);  // what is left of the frame after the delay
        s.delay = 0;
    }
    if (!s.started) {
        s.started = true;
        // A Float owner need not be a Transform, so it must not be cast to one.
        TakeStartValues(s, s.kind == TweenKind::Float ? nullptr : static_cast<Transform*>(s.target.Get()));
    }
    s.elapsed += step;
    // A duration of 0 is done on the first step, so the division below never sees a zero divisor.
    const bool done = s.elapsed + kTimeTolerance >= static_cast<double>(s.duration);
    Apply(s, done ? 1.0f : static_cast<float>(s.elapsed / static_cast<double>(s.duration)));
    return done;
}

void TweenSystem::Step(World& /*world*/, float deltaTime) {
    // Tweens created during this loop (by callbacks or setters) are past `count`: they start next phase.
    for (std::size_t k = 0, count = _order.size(); k < count; ++k) {
        // This reference is used again after setters have run, and they may grow the pool, so
        // slots must keep their addresses when it grows.
        TweenSlot& s = _slots[_order[k]];
        if (s.state != State::Active) continue;
        if (!TargetAlive(s)) {
            s.state = State::Dead;
            continue;
        }
        if (!Advance(s, deltaTime) || s.state != State::Active) continue;  // a setter may have killed it
        // Marked before the callback runs, so inside it the tween's handle is already stale and
        // KillTweens does not count this tween.
        s.state = State::Dead;
        if (s.onComplete) {
            // Moved to a local, so the captures are destroyed right after the call instead of
            // waiting in the slot for ReleaseDead.
            TweenCallback callback = std::move(s.onComplete);
            callback();
        }
    }
    ReleaseDead();
}

void TweenSystem::ReleaseDead() {
    // A member list, so its capacity is reused from one step to the next.
    _released.clear();
    std::erase_if(_order, [this](std::uint32_t index) {
        if (_slots[index].state != State::Dead) return false;
        _released.push_back(index);
        return true;
    });
    // Dropping callables runs their captures' destructors, which may start tweens: the order list is
    // already consistent, and a slot is on the free list only once its callables are gone.
    for (std::uint32_t index : _released) {
        TweenSlot& s = _slots[index];
        s.state = State::Free;
        // Moved out first, so the slot's own members are already empty when a capture's destructor
        // runs.
        TweenCallback callback = std::move(s.onComplete);
        FloatSetter setter = std::move(s.setter);
        s.target.Reset();
        s.object.Reset();
        callback.Reset();
        setter.Reset();
        _freeSlots.push_back(index);
    }
}

TweenSystem& Tweens(World& world) { return world.SystemOf<TweenSystem>(SystemPhase::Tweens); }

// The lookup itself adds the system when it is missing, so the returned reference is not needed.
void InstallTweens(World& world) { Tweens(world); }

}  // namespace engine
