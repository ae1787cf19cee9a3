// Keeps the camera at the offset it had from its target when the level began, optionally easing
// towards it, and offers a rotation shake and the rig's zoom animation. The follow runs after every
// other update of the frame, so the target has already moved. The first live one registers; a later
// one removes its own scene object.
#pragma once

#include "engine/anim/anim.h"
#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/instance_ref.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class CameraFollower final : public engine::Component {
public:
    static inline engine::InstanceRef<CameraFollower> Instance;

    // Shakes this object's rotation for 0.55 s; `force` is the strength in degrees. Meant for events
    // wired in the scene.
    void ShakeCamera(float force);
    void ZoomInOut();

    engine::Vector3 Offset() const { return _offset; }

    static void Reflect(engine::Fields<CameraFollower>& fields);

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Transform> _target;
    // Share of the remaining distance closed each frame (clamped to 0..1, not scaled by frame time).
    float _fallowSpeed = 1;
    engine::Ref<engine::Animator> _cameraAnimator;
    engine::Vector3 _offset;  // camera minus target, taken before the first frame
};
