/*
 * Blends the camera between its own view and a framed one, by a weight that climbs while the
 * player's basket state is started and falls back otherwise. LateUpdate adds the offset and
 * records what it added; the next Update takes exactly that record off. The weight carries over
 * between frames, so each LateUpdate builds its offset anew on the bare pose.
 */
#include "game/basket/basket_camera_framing.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "game/basket/player_view_controller.h"

void BasketCameraFraming::Reflect(engine::Fields<BasketCameraFraming>& fields) {
    fields.Add("_offset", &BasketCameraFraming::_offset);
    fields.Add("_pitch", &BasketCameraFraming::_pitch);
    fields.Add("_yaw", &BasketCameraFraming::_yaw);
    fields.Add("_fieldOfView", &BasketCameraFraming::_fieldOfView);
    fields.Add("_easeSeconds", &BasketCameraFraming::_easeSeconds);
}

void BasketCameraFraming::Update() {
    if (_ownFieldOfView > 0) {
        // Put back as it was, not by subtracting: no rounding builds up over a long phase.
        if (engine::Camera* camera = GetGameObject().GetComponent<engine::Camera>()) camera->FieldOfView(_ownFieldOfView);
        _ownFieldOfView = 0;
    }
    if (_appliedOffset == engine::Vector3{} && _appliedPitch == engine::Quaternion{} && _appliedYaw == engine::Quaternion{})
        return;
    engine::Transform& t = GetTransform();
    t.Position(t.Position() - _appliedOffset);
    // LateUpdate built yaw * rotation * pitch, so each inverse goes on the side its factor was put
    // on; swapped, they would not cancel.
    t.Rotation(engine::Quaternion::Inverse(_appliedYaw) * t.Rotation() * engine::Quaternion::Inverse(_appliedPitch));
    _appliedOffset = {};
    _appliedPitch = _appliedYaw = {};
}

void BasketCameraFraming::LateUpdate() {
    const PlayerViewController* player = PlayerViewController::Instance.Get();
    const float target = player && player->IsBasketStateStarted() ? 1.0f : 0.0f;
    // At 0.8 seconds a 0.02 second frame moves the weight by 0.025; an ease time of zero or less
    // jumps at once.
    const float step = _easeSeconds > 0 ? GetWorld().DeltaTime() / _easeSeconds : 1.0f;
    _weight = target > _weight ? std::min(target, _weight + step) : std::max(target, _weight - step);
    // Smoothstep, flat at both ends: a weight of 0.25 gives 0.0625 * 2.5, about 0.156.
    const float eased = _weight * _weight * (3 - 2 * _weight);
    if (eased <= 0) return;
    _appliedOffset = _offset * eased;
    _appliedPitch = engine::Quaternion::Euler(_pitch * eased, 0, 0);
    _appliedYaw = engine::Quaternion::Euler(0, _yaw * eased, 0);
    if (engine::Camera* camera = GetGameObject().GetComponent<engine::Camera>(); camera && _fieldOfView > 0) {
        _ownFieldOfView = camera->FieldOfView();
        camera->FieldOfView(_ownFieldOfView + (_fieldOfView - _ownFieldOfView) * eased);
    }
    engine::Transform& t = GetTransform();
    t.Position(t.Position() + _appliedOffset);
    t.Rotation(_appliedYaw * t.Rotation() * _appliedPitch);
}
