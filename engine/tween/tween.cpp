// The tween-starting functions and the handle: each fills a pooled slot that the tween system drives.
#include <algorithm>

#include "engine/tween/tween_system.h"

namespace engine {
namespace {

using detail::TweenKind;
using detail::TweenSlot;

TweenSystem& SystemOf(const Transform& target) { return Tweens(target.GetGameObject().GetWorld()); }

// An axis of -1 moves the whole vector, 0 to 2 just x, y or z. Only the destination is stored
// here; the start position is read when the tween first advances.
Tween Move(Transform& target, Vector3 to, int axis, bool local, float duration) {
    TweenSystem& system = SystemOf(target);
    TweenSlot& s = system.Create(TweenKind::Move, &target, duration);
    s.to = to;
    s.axis = static_cast<std::int8_t>(axis);
    s.local = local;
    return system.HandleOf(s);
}

// The angles are stored as given. The shortest turn is worked out at the start of the tween, when
// the current rotation is known.
Tween Rotate(Transform& target, Vector3 euler, bool local, float duration) {
    TweenSystem& system = SystemOf(target);
    TweenSlot& s = system.Create(TweenKind::Rotate, &target, duration);
    s.to = euler;
    s.local = local;
    return system.HandleOf(s);
}

}  // namespace

// The points are copied into the slot, so the caller's span need not outlive this call.
Tween DoPath(Transform& target, std::span<const Vector3> points, float duration, PathSpace space) {
    TweenSystem& system = SystemOf(target);
    TweenSlot& s = system.Create(TweenKind::Path, &target, duration);
    s.local = space == PathSpace::Local;
    s.points.reserve(points.size() + 1);  // room for the start point, so the first update need not grow it
    s.points.assign(points.begin(), points.end());
    s.marks.reserve(points.size() + 1);
    return system.HandleOf(s);
}

Tween DoMove(Transform& target, Vector3 to, float duration) { return Move(target, to, -1, false, duration); }
// The zeros are placeholders: with an axis set, Apply copies only that component out of the
// computed value.
Tween DoMoveX(Transform& target, float to, float duration) { return Move(target, {to, 0, 0}, 0, false, duration); }
Tween DoMoveY(Transform& target, float to, float duration) { return Move(target, {0, to, 0}, 1, false, duration); }
Tween DoMoveZ(Transform& target, float to, float duration) { return Move(target, {0, 0, to}, 2, false, duration); }
Tween DoLocalMove(Transform& target, Vector3 to, float duration) { return Move(target, to, -1, true, duration); }
Tween DoLocalMoveX(Transform& target, float to, float duration) {
    return Move(target, {to, 0, 0}, 0, true, duration);
}
Tween DoLocalMoveY(Transform& target, float to, float duration) {
    return Move(target, {0, to, 0}, 1, true, duration);
}
Tween DoLocalMoveZ(Transform& target, float to, float duration) {
    return Move(target, {0, 0, to}, 2, true, duration);
}

Tween DoScale(Transform& target, Vector3 to, float duration) {
    TweenSystem& system = SystemOf(target);
    TweenSlot& s = system.Create(TweenKind::Scale, &target, duration);
    s.to = to;
    return system.HandleOf(s);
}

Tween DoRotate(Transform& target, Vector3 euler, float duration) { return Rotate(target, euler, false, duration); }
Tween DoLocalRotate(Transform& target, Vector3 euler, float duration) {
    return Rotate(target, euler, true, duration);
}

Tween DoShakeRotation(Transform& target, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
    World& world = target.GetGameObject().GetWorld();
    TweenSystem& system = Tweens(world);
    TweenSlot& s = system.Create(TweenKind::Shake, &target, duration);
    s.local = true;
    // Takes s.duration because Create has raised a negative duration to 0. Until the tween starts,
    // s.points holds offsets from the rest angles, and s.marks holds the segment end times as
    // fractions of the whole. With vibrato 10 and 0.5 seconds there are 5 segments; there are
    // never fewer than 2.
    detail::BuildShake(world.Random(), s.duration, strength, vibrato, randomness, fadeOut, s.points, s.marks);
    return system.HandleOf(s);
}

// A null owner has two meanings, told apart by the generation: 0 means no owner was given and the
// tween runs freely, while any other value means the owner has died, and the caller gets an inert
// handle. An owner outside the scene has no world of its own, so the current one drives the tween.
Tween DoFloat(Ref<Object> owner, float from, float to, float duration, FloatSetter setter) {
    const Object* target = owner.Get();
    if (!target && owner.RawGeneration() != 0) return {};  // the owner is already gone
    const GameObject* object = detail::ObjectOf(target);
    TweenSystem& system = Tweens(object ? object->GetWorld() : World::Current());
    TweenSlot& s = system.Create(TweenKind::Float, target, duration);
    s.floatFrom = from;
    s.floatTo = to;
    s.setter = std::move(setter);
    return system.HandleOf(s);
}

// Looks the system up without installing it: when there is no world or no tween system, nothing
// can be running and the answer is 0.
int KillTweens(const Object& target) {
    const GameObject* object = detail::ObjectOf(&target);
    if (!object && !World::HasCurrent()) return 0;
    TweenSystem* system = (object ? object->GetWorld() : World::Current()).GetSystem<TweenSystem>();
    return system ? system->KillTarget(target) : 0;
}

// Also works on a running tween. Apply evaluates the ease afresh from the elapsed time, so the
// value jumps to the new curve at the next update.
Tween& Tween::SetEase(Ease ease) {
    if (TweenSlot* s = _system ? _system->Find(_index, _generation) : nullptr) s->ease = ease;
    return *this;
}

// Ignored once the start value has been taken. During the wait it replaces what is left of the
// delay, and a negative value counts as 0.
Tween& Tween::SetDelay(float seconds) {
    if (TweenSlot* s = _system ? _system->Find(_index, _generation) : nullptr)
        if (!s->started) s->delay = std::max(0.0f, seconds);
    return *this;
}

// An earlier callback is destroyed right here by the move assignment. From inside its own
// completion callback the call has no effect, since the slot is already marked Dead by then.
Tween& Tween::OnComplete(TweenCallback callback) {
    if (TweenSlot* s = _system ? _system->Find(_index, _generation) : nullptr) s->onComplete = std::move(callback);
    return *this;
}

// True from creation on, including while a delay runs, but already false inside the tween's own
// completion callback.
bool Tween::IsActive() const { return _system && _system->Find(_index, _generation) != nullptr; }

void Tween::Kill() {
    // The generation check keeps an old handle from killing a newer tween that now occupies the
    // same slot.
    if (TweenSlot* s = _system ? _system->Find(_index, _generation) : nullptr) _system->Kill(*s);
}

}  // namespace engine
