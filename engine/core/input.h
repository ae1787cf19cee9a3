// This frame's input, filled by the platform backend before the frame runs. Positions are pixels with
// the origin at the bottom-left of the screen.
#pragma once

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct InputState {
    bool pointerDown = false;  // button 0 went down this frame
    bool pointerHeld = false;  // button 0 is down
    bool pointerUp = false;    // button 0 went up this frame
    Vector2 pointerPosition;
    int touchCount = 0;
    TouchPhase firstTouchPhase = TouchPhase::Began;
    Vector2 firstTouchPosition;
    bool touchSupported = false;
    Vector2 screenSize{1080, 1920};
};

}  // namespace engine
