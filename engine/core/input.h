// This frame's input, filled by the platform backend before the frame runs. Positions are pixels with
// the origin at the bottom-left of the screen.
#pragma once

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// How far in from each screen edge the device covers or rounds the picture (a notch, a status bar,
// rounded corners, a home bar), in pixels. The desktop has none.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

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
    ScreenInsets safeInsets;
    // Pixels to one CSS pixel (a point) of the device: the UI keeps its margins and tap sizes in points.
    float pixelsPerPoint = 1;
};

}  // namespace engine
