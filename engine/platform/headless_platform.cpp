#include <utility>

#include "engine/platform/headless.h"

namespace engine {
namespace {

// Script times are decimal; frame ends are multiples of 1/60. An event exactly at a frame's end
// belongs to that frame.
constexpr double kTimeTolerance = 1e-9;
// The script's one finger.
constexpr std::int64_t kFingerId = 0;

}  // namespace

HeadlessPlatform::HeadlessPlatform(Vector2 screenSize, InputScript script, bool touch)
    : _screenSize(screenSize), _script(std::move(script)), _touch(touch) {}

void HeadlessPlatform::BeginFrame(World& world) {
    ++_frame;
    // The frame about to run ends at this simulated time; everything due by then is handed over.
    const double frameEnd = static_cast<double>(_frame) / 60.0;
    while (_next < _script.events.size() && _script.events[_next].time <= frameEnd + kTimeTolerance) {
        const InputEvent& event = _script.events[_next++];
        const double ms = event.time * 1000.0;
        switch (event.kind) {
            case InputEventKind::Down:
                _held = true;
                _position = event.position;
                _touch ? _input.FingerDown(kFingerId, _position, ms) : _input.MouseDown(_position, ms);
                break;
            case InputEventKind::Move:
                _position = event.position;
                // A finger cannot hover; a mouse can.
                if (!_touch) _input.MouseMove(_position, ms);
                else if (_held) _input.FingerMove(kFingerId, _position, ms);
                break;
            case InputEventKind::Up:
                _held = false;
                _touch ? _input.FingerUp(kFingerId, _position, ms) : _input.MouseUp(_position, ms);
                break;
        }
    }
    InputState& input = world.Input();
    input.screenSize = _screenSize;
    _input.BeginFrame(input);
}

}  // namespace engine
