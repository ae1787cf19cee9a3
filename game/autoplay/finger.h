// One scripted finger: what a player's touch does to the input snapshot, frame by frame. A press is
// also the first touch, with the phases a touch screen reports, so every reader of the input (the
// game's touch input, the UI's buttons) sees the same finger.
#pragma once

#include "engine/core/input.h"
#include "engine/core/math.h"

class Finger {
public:
    bool IsDown() const { return _down; }
    engine::Vector2 Position() const { return _position; }

    // Each call decides this frame's touch; the last one before Apply wins.
    void Press(engine::Vector2 position);
    void HoldAt(engine::Vector2 position);
    void Lift();
    // Keeps a held finger where it is, or leaves a lifted one off the screen.
    void Rest();

    // Writes this frame's pointer and first touch into `input`.
    void Apply(engine::InputState& input);

private:
    enum class Change { None, Press, Move, Lift };

    bool _down = false;
    engine::Vector2 _position;
    Change _change = Change::None;
};
