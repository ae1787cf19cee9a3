/*
 * Holds the finger's state and at most one pending change: the deciding calls overwrite both at
 * once, and Apply sends that change as a touch event.
 */
#include "game/autoplay/finger.h"

namespace {
constexpr std::int64_t kFingerId = 0;
constexpr double kFrameMs = 1000.0 / 60.0;
}  // namespace

void Finger::Press(engine::Vector2 position) {
    if (_down) return Rest();
    _down = true;
    _position = position;
    _change = Change::Press;
}

void Finger::HoldAt(engine::Vector2 position) {
    if (!_down) return Press(position);
    _change = position == _position ? Change::None : Change::Move;
    _position = position;
}

void Finger::Lift() {
    if (!_down) return Rest();
    _down = false;
    _change = Change::Lift;
}

void Finger::Rest() { _change = Change::None; }

void Finger::Apply(engine::InputState& input) {
    // The clock counts calls, not real time: the fourth Apply is stamped 50 ms however long the
    // frames took.
    const double now = static_cast<double>(_frames++) * kFrameMs;
    switch (_change) {
        case Change::Press: _touches.FingerDown(kFingerId, _position, now); break;
        case Change::Move: _touches.FingerMove(kFingerId, _position, now); break;
        case Change::Lift: _touches.FingerUp(kFingerId, _position, now); break;
        case Change::None: break;
    }
    // Cleared so that a frame without a decision does not send the same event again.
    _change = Change::None;
    _touches.BeginFrame(input);
}
