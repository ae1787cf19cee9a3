#include "engine/platform/input_accumulator.h"

#include <algorithm>

namespace engine {

bool InputAccumulator::IsEmulatedMouse(double timeMs) const {
    return !_fingers.empty() || timeMs - _lastTouchMs < kEmulatedMouseWindow;
}

void InputAccumulator::Push(Kind kind, Source source, Vector2 position) {
    const int fingers = static_cast<int>(_fingers.size());
    // Moves between two frames need only their last position.
    if (kind == Kind::Move && _head < _queue.size()) {
        Entry& last = _queue.back();
        if (last.kind == Kind::Move && last.source == source) {
            last.position = position;
            last.fingers = fingers;
            return;
        }
    }
    _queue.push_back({kind, source, position, fingers});
}

void InputAccumulator::FingerDown(std::int64_t id, Vector2 position, double timeMs) {
    _lastTouchMs = timeMs;
    const bool alone = _fingers.empty();
    if (std::find(_fingers.begin(), _fingers.end(), id) == _fingers.end()) _fingers.push_back(id);
    if (alone && _owner == Source::None && !_driverBlocked) {
        _owner = Source::Touch;
        _driverId = id;
        Push(Kind::Press, Source::Touch, position);
        return;
    }
    // A finger that comes down while the mouse holds the button is left over when it lets go.
    if (_owner == Source::Mouse) _driverBlocked = true;
    Push(Kind::Fingers, Source::Touch, position);
}

void InputAccumulator::FingerMove(std::int64_t id, Vector2 position, double timeMs) {
    _lastTouchMs = timeMs;
    if (_owner == Source::Touch && id == _driverId) Push(Kind::Move, Source::Touch, position);
}

void InputAccumulator::FingerUp(std::int64_t id, Vector2 position, double timeMs) {
    _lastTouchMs = timeMs;
    const auto it = std::find(_fingers.begin(), _fingers.end(), id);
    if (it == _fingers.end()) return;
    _fingers.erase(it);
    if (_owner == Source::Touch && id == _driverId) {
        _owner = Source::None;
        _driverBlocked = !_fingers.empty();
        Push(Kind::Release, Source::Touch, position);
        return;
    }
    if (_fingers.empty()) _driverBlocked = false;
    Push(Kind::Fingers, Source::Touch, position);
}

void InputAccumulator::MouseDown(Vector2 position, double timeMs) {
    // Held already: the same contact bouncing (or a touch's copy).
    if (_owner != Source::None || IsEmulatedMouse(timeMs)) return;
    _owner = Source::Mouse;
    Push(Kind::Press, Source::Mouse, position);
}

void InputAccumulator::MouseMove(Vector2 position, double timeMs) {
    if (_owner == Source::Mouse || (_owner == Source::None && !IsEmulatedMouse(timeMs)))
        Push(Kind::Move, Source::Mouse, position);
}

void InputAccumulator::MouseUp(Vector2 position, double) {
    if (_owner != Source::Mouse) return;
    _owner = Source::None;
    Push(Kind::Release, Source::Mouse, position);
}

void InputAccumulator::ReleaseAll() {
    _fingers.clear();
    _driverBlocked = false;
    const Source owner = _owner;
    _owner = Source::None;
    // Let go where the last event left the pointer.
    Vector2 position = _pointer;
    for (std::size_t i = _queue.size(); i > _head; --i)
        if (_queue[i - 1].kind != Kind::Fingers) {
            position = _queue[i - 1].position;
            break;
        }
    Push(owner == Source::None ? Kind::Fingers : Kind::Release, owner, position);
}

void InputAccumulator::BeginFrame(InputState& input) {
    const Vector2 touchBefore = _touchPosition;
    bool pressed = false, released = false, began = false, ended = false;
    // A press or a release ends the frame's events; a finger count that follows it comes along.
    while (_head < _queue.size() && (!(pressed || released) || _queue[_head].kind == Kind::Fingers)) {
        const Entry& e = _queue[_head++];
        _fingersSeen = e.fingers;
        const bool touch = e.source == Source::Touch;
        switch (e.kind) {
            case Kind::Press:
                _held = pressed = true;
                _pointer = e.position;
                ++_presses;
                _touchSupported = touch;
                if (touch) {
                    _touchDown = began = true;
                    _touchPosition = e.position;
                }
                break;
            case Kind::Move:
                _pointer = e.position;
                if (touch) _touchPosition = e.position;
                break;
            case Kind::Release:
                _held = false;
                released = true;
                _pointer = e.position;
                if (touch) {
                    _touchDown = false;
                    ended = true;
                    _touchPosition = e.position;
                }
                break;
            case Kind::Fingers: break;
        }
    }
    // Everything taken: the buffer starts over, keeping its capacity.
    if (_head == _queue.size()) {
        _queue.clear();
        _head = 0;
    }

    input.pointerDown = pressed;
    input.pointerUp = released;
    input.pointerHeld = _held;
    input.pointerPosition = _pointer;
    input.touchSupported = _touchSupported;
    input.firstTouchPosition = _touchPosition;
    if (began) {
        input.firstTouchPhase = TouchPhase::Began;
        input.touchCount = _fingersSeen;
    } else if (ended) {
        // The lifted finger still counts in the frame of its Ended phase, with those left behind.
        input.firstTouchPhase = TouchPhase::Ended;
        input.touchCount = 1 + _fingersSeen;
    } else if (_touchDown) {
        input.firstTouchPhase = _touchPosition == touchBefore ? TouchPhase::Stationary : TouchPhase::Moved;
        input.touchCount = _fingersSeen;
    } else {
        // Fingers left over from a press that has ended, or under a held mouse, drive nothing.
        input.touchCount = 0;
    }
}

}  // namespace engine
