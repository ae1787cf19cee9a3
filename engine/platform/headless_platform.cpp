#include <utility>

#include "engine/platform/headless.h"

namespace engine {
namespace {

// Script times are decimal; frame ends are multiples of 1/60. An event exactly at a frame's end
// belongs to that frame.
constexpr double kTimeTolerance = 1e-9;

}  // namespace

HeadlessPlatform::HeadlessPlatform(Vector2 screenSize, InputScript script, bool touch)
    : _screenSize(screenSize), _script(std::move(script)), _touch(touch) {}

void HeadlessPlatform::BeginFrame(World& world) {
    ++_frame;
    // The frame about to run ends at this simulated time; everything due by then is delivered.
    const double frameEnd = static_cast<double>(_frame) / 60.0;
    const Vector2 before = _position;
    bool pressed = false;
    bool released = false;
    while (_next < _script.events.size() && _script.events[_next].time <= frameEnd + kTimeTolerance) {
        const InputEvent& event = _script.events[_next++];
        if (event.kind == InputEventKind::Down) {
            _held = true;
            pressed = true;
            _position = event.position;
        } else if (event.kind == InputEventKind::Up) {
            _held = false;
            released = true;
        } else {
            _position = event.position;
        }
        // A press or release is the last event of its frame.
        if (pressed || released) break;
    }

    InputState& input = world.Input();
    input.screenSize = _screenSize;
    input.pointerDown = pressed;
    input.pointerUp = released;
    input.pointerHeld = _held;
    input.pointerPosition = _position;
    input.touchSupported = _touch;
    if (!_touch) {
        input.touchCount = 0;
        return;
    }
    input.touchCount = pressed || released || _held ? 1 : 0;
    if (input.touchCount == 0) return;
    if (pressed) input.firstTouchPhase = TouchPhase::Began;
    else if (released) input.firstTouchPhase = TouchPhase::Ended;
    else input.firstTouchPhase = _position == before ? TouchPhase::Stationary : TouchPhase::Moved;
    input.firstTouchPosition = _position;
}

}  // namespace engine
