// One scripted finger: what a player's touch does, frame by frame. Its presses, moves and lifts go
// through an InputAccumulator as a touch screen's events do, so the frame's input follows the same
// rules as every backend's, and every reader of the input (the game's touch input, the UI's buttons)
// sees the finger a real one would be.
#pragma once

#include <cstdint>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/platform/input_accumulator.h"

class Finger {
public:
    bool IsDown() const { return _down; }
    engine::Vector2 Position() const { return _position; }

    // Each call decides this frame's touch; the last one before Apply wins. A press wants the finger
    // up, a lift wants it down: otherwise each keeps the finger as it is.
    void Press(engine::Vector2 position);
    void HoldAt(engine::Vector2 position);
    void Lift();
    // Keeps a held finger where it is, or leaves a lifted one off the screen.
    void Rest();

    // Hands this frame's touch to the accumulator and fills the frame's pointer and first touch.
    void Apply(engine::InputState& input);

private:
    enum class Change { None, Press, Move, Lift };

    bool _down = false;
    engine::Vector2 _position;
    Change _change = Change::None;
    engine::InputAccumulator _touches;
    std::int64_t _frames = 0;  // the events' clock: one frame of 1/60 s each Apply
};
