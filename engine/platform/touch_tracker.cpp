#include "engine/platform/touch_tracker.h"

#include <algorithm>

namespace engine {

bool TouchTracker::IsEmulatedMouse(double timeMs) const {
    return !_fingers.empty() || timeMs - _lastTouchMs < kEmulatedMouseWindow;
}

void TouchTracker::Press(Vector2 position) {
    _pointer = position;
    // A second press before the first one's release was delivered is the same contact bouncing: dropped.
    if (_held) return;
    _held = true;
    _pressed = true;
    ++_presses;
}

void TouchTracker::Release() {
    if (_held) _releasePending = true;
}

void TouchTracker::TouchStart(std::int64_t id, Vector2 position, double timeMs) {
    _lastTouchMs = timeMs;
    _touchSupported = true;
    const bool alone = _fingers.empty();
    if (std::find(_fingers.begin(), _fingers.end(), id) == _fingers.end()) _fingers.push_back(id);
    if (!alone || _driverDown || _driverBlocked) return;
    _driverDown = true;
    _driverId = id;
    _began = true;
    _touchPosition = position;
    _mouseDriven = false;
    Press(position);
}

void TouchTracker::TouchMove(std::int64_t id, Vector2 position, double timeMs) {
    _lastTouchMs = timeMs;
    if (!_driverDown || id != _driverId) return;
    if (!(position == _touchPosition)) _moved = true;
    _touchPosition = position;
    if (!_mouseDriven) _pointer = position;
}

void TouchTracker::TouchEnd(std::int64_t id, Vector2 position, double timeMs) {
    _lastTouchMs = timeMs;
    _fingers.erase(std::remove(_fingers.begin(), _fingers.end(), id), _fingers.end());
    if (_driverDown && id == _driverId) {
        _driverDown = false;
        _ended = true;
        _touchPosition = position;
        if (!_mouseDriven) {
            _pointer = position;
            Release();
        }
        _driverBlocked = !_fingers.empty();
    } else if (_fingers.empty()) {
        _driverBlocked = false;
    }
}

void TouchTracker::MouseDown(Vector2 position, double timeMs) {
    if (IsEmulatedMouse(timeMs)) return;
    _touchSupported = false;
    _mouseDriven = true;
    Press(position);
}

void TouchTracker::MouseMove(Vector2 position, double timeMs) {
    if (IsEmulatedMouse(timeMs)) return;
    if (_held && !_mouseDriven) return;
    // A release waiting for its frame keeps the position it was released at.
    if (!_releasePending) _pointer = position;
}

void TouchTracker::MouseUp(Vector2 position, double timeMs) {
    if (IsEmulatedMouse(timeMs) || !_mouseDriven || !_held) return;
    if (!_releasePending) _pointer = position;
    Release();
}

void TouchTracker::ReleaseAll() {
    _fingers.clear();
    _driverBlocked = false;
    if (_driverDown) {
        _driverDown = false;
        _ended = true;
    }
    Release();
}

void TouchTracker::BeginFrame(InputState& input) {
    // Pointer button 0. A release queued behind a press that has not been seen yet waits a frame.
    input.pointerDown = _pressed;
    input.pointerUp = false;
    if (_releasePending && !_pressed) {
        input.pointerUp = true;
        _held = false;
        _releasePending = false;
    }
    input.pointerHeld = _held;
    input.pointerPosition = _pointer;
    _pressed = false;

    // The first finger.
    input.touchSupported = _touchSupported;
    const int others = static_cast<int>(_fingers.size()) - (_driverDown ? 1 : 0);
    if (_began) {
        input.firstTouchPhase = TouchPhase::Began;
        input.touchCount = 1 + others;
        _began = false;
    } else if (_ended) {
        // The lifted finger is still reported in the frame of its Ended phase.
        input.firstTouchPhase = TouchPhase::Ended;
        input.touchCount = 1 + (_driverBlocked ? static_cast<int>(_fingers.size()) : 0);
        _ended = false;
    } else if (_driverDown) {
        input.firstTouchPhase = _moved ? TouchPhase::Moved : TouchPhase::Stationary;
        input.touchCount = 1 + others;
    } else {
        // Fingers left over from a press that has ended drive nothing.
        input.touchCount = 0;
    }
    _moved = false;
    input.firstTouchPosition = _touchPosition;
}

}  // namespace engine
