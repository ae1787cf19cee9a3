/*
 * Moves its object each frame towards the target's position plus a fixed offset. Start measures
 * that offset once, so camera and target must already stand in their intended places by then.
 */
#include "game/runner/camera_follower.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

void CameraFollower::Reflect(engine::Fields<CameraFollower>& fields) {
    fields.Add("_target", &CameraFollower::_target);
    fields.Add("_fallowSpeed", &CameraFollower::_fallowSpeed);
    fields.Add("_cameraAnimator", &CameraFollower::_cameraAnimator);
    fields.Add("_offset", &CameraFollower::_offset);
}

void CameraFollower::Awake() {
    if (!Instance) {
        Instance = this;
    } else if (Instance.Get() != this) {
        GetWorld().Destroy(GetGameObject());
    }
}

void CameraFollower::Start() {
    // Without a target the offset loaded from the scene stays as it is.
    if (const engine::Transform* target = _target.Get()) _offset = GetTransform().Position() - target->Position();
}

void CameraFollower::LateUpdate() {
    const engine::Transform* target = _target.Get();
    if (!target) return;
    engine::Transform& transform = GetTransform();
    const engine::Vector3 current = transform.Position();
    const engine::Vector3 desired = target->Position() + _offset;
    const float t = engine::mathf::Clamp01(_fallowSpeed);
    // At 0.25 a gap of 8 units closes by 2 and then by 1.5, leaving 4.5; at 1 the camera lands on
    // the spot at once.
    transform.Position(current + (desired - current) * t);
}

void CameraFollower::ShakeCamera(float force) {
    // The follow writes only the position, so it does not overwrite the shake.
    engine::DoShakeRotation(GetTransform(), 0.55f, force, 10, 90, true);
}

void CameraFollower::ZoomInOut() {
    if (engine::Animator* animator = _cameraAnimator.Get()) animator->SetTrigger("ZoomInOut");
}
