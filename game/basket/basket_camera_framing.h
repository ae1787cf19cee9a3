// Frames the shooting phase: while the player shoots, the camera eases from its follow to a view moved,
// turned and narrowed so that the runner, the basket and the ball's whole arc fit a portrait screen,
// the rim reads large and the ball in the hand smaller than it; when the phase ends it eases back.
// Only the picture changes: nothing in play reads the camera's pose.
//
// It sits on the camera after the CameraFollower. Each frame it takes its last offset off in Update and
// puts the new one on in LateUpdate, after the follow, so the follow and anything else that moves the
// camera in between always work on the unframed pose (and the camera's own field of view).
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"

class BasketCameraFraming final : public engine::Component {
public:
    // 0 following, 1 fully framed for shooting.
    float Weight() const { return _weight; }

    static void Reflect(engine::Fields<BasketCameraFraming>& fields);

protected:
    void Update() override;
    void LateUpdate() override;

private:
    engine::Vector3 _offset{0, 0, 0};  // world units added to the camera's position when framed
    float _pitch = 0;  // degrees tilted about the camera's own X axis when framed (negative: looks higher)
    float _yaw = 0;    // degrees turned about the world's up axis when framed
    float _fieldOfView = 0;  // the camera's vertical field of view when framed; 0 keeps the camera's own
    float _easeSeconds = 0.8f;
    float _weight = 0;
    engine::Vector3 _appliedOffset;
    engine::Quaternion _appliedPitch, _appliedYaw;
    float _ownFieldOfView = 0;  // the camera's, while this one has narrowed it
};
