// Frames the finale: once the runner stands at the finish line, the camera eases from its follow to a
// view from behind and above that holds the runner and the whole row of landing slots, the last one's
// far edge included, and keeps it through the jump's rise; as he comes down it closes in on the row,
// so that the jump ends on the slot it chose with the row around it rather than on the empty road past
// it. Only the picture changes: nothing in play reads the camera's pose.
//
// It sits on the camera after the CameraFollower. It puts back in Update the pose the follow left and
// takes it again in LateUpdate, after the follow, before it blends towards the finale's view.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"

class FinaleCameraFraming final : public engine::Component {
public:
    // 0 following, 1 fully on the finale's view.
    float Weight() const { return _weight; }

    static void Reflect(engine::Fields<FinaleCameraFraming>& fields);

protected:
    void Update() override;
    void LateUpdate() override;

private:
    // The finale's views: looking down the road at `_pitch`, as near as each can be with the first
    // slot's near corners and the last slot's far corners inside the margins, and for the tapping and
    // the jump the runner at the finish line too.
    void TakeViews();

    float _pitch = 50;          // degrees the view looks down
    float _rowHalfWidth = 4.5;  // half the slots' width across the road
    float _slotHalfDepth = 2;   // from a slot's landing point to its far edge
    float _marginTop = 0.2f;    // viewport share kept clear at the top (the HUD's chips) and the bottom
    float _marginBottom = 0.08f;
    float _easeSeconds = 1;
    float _weight = 0;
    float _landedWeight = 0;  // 0 on the view with the runner at the line, 1 on the row's
    float _sinceJump = -1;
    bool _hasView = false, _applied = false;
    engine::Vector3 _tapPosition, _rowPosition, _followedPosition;
    engine::Quaternion _viewRotation, _followedRotation;
};
