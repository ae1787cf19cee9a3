/*
 * Turns press, hold and lift decisions into one frame of pointer and touch input. The calls before
 * Apply set the finger's state and the change to report; Apply writes both out.
 */
#include "game/autoplay/finger.h"

void Finger::Press(engine::Vector2 position) {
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
    // A finger already up has nothing to end, so no second Ended phase is reported.
    if (!_down) return Rest();
    _down = false;
    _change = Change::Lift;
}

void Finger::Rest() { _change = Change::None; }

void Finger::Apply(engine::InputState& input) {
    input.pointerDown = _change == Change::Press;
    input.pointerUp = _change == Change::Lift;
    input.pointerHeld = _down;
    input.pointerPosition = _position;
    input.touchSupported = true;
    // The lift frame still counts one touch although _down is already false, so readers can see
    // the Ended phase.
    input.touchCount = _down || _change == Change::Lift ? 1 : 0;
    input.firstTouchPosition = _position;
    switch (_change) {
        case Change::Press: input.firstTouchPhase = engine::TouchPhase::Began; break;
        case Change::Lift: input.firstTouchPhase = engine::TouchPhase::Ended; break;
        case Change::Move: input.firstTouchPhase = engine::TouchPhase::Moved; break;
        case Change::None: input.firstTouchPhase = engine::TouchPhase::Stationary; break;
    }
    // Without this reset a press or lift would be reported again next frame.
    _change = Change::None;
}
