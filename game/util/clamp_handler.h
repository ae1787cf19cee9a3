// Holds a transform inside per-axis ranges. Angles are clamped as the engine reads them, each in
// 0..360, with no re-mapping into -180..180: a range of -30..30 therefore turns a tilt of -10 degrees
// (read as 350) to 30. Angle ranges have to be written in 0..360 terms.
#pragma once

#include "engine/core/transform.h"
#include "game/util/clamp_val.h"

class ClampHandler {
public:
    // Axis by axis; the position is written back even when nothing changed.
    static void ClampPosition(engine::Transform& targetTransform, const VectorClamp& vectorClamp);
    static void ClampLocalPosition(engine::Transform& targetTransform, const VectorClamp& vectorClamp);
    // Turns the local rotation halfway toward its clamped Euler angles, so repeated calls ease into
    // the range instead of snapping.
    static void ClampLocalRotation(engine::Transform& targetTransform, const VectorClamp& vectorClamp);
    // Clamps only the angle about Z, at once.
    static void ClampLocalRotationZ(engine::Transform& targetTransform, const ClampVal& clampValZ);
};
