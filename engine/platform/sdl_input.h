// The SDL window's device events in the input accumulator's terms: the left mouse button and the
// pointer's motion, and fingers with their ids. Apart from the window so that it can be fed events
// built by hand.
#pragma once

#include "engine/core/math.h"
#include "engine/platform/input_accumulator.h"

union SDL_Event;

namespace engine {

// SDL gives the mouse in window points from the top-left and fingers in 0..1 of the window from the
// top-left; the game wants drawable pixels from the bottom-left.
struct SdlInputGeometry {
    Vector2 windowSize{1, 1};
    Vector2 drawableSize{1, 1};
};

// Hands one event to `input`; false for an event that is not the pointer's or a finger's. The mouse
// events SDL makes up for a touch reach the accumulator like any other: its rules drop them.
bool FeedSdlInput(const SDL_Event& event, const SdlInputGeometry& geometry, InputAccumulator& input);

}  // namespace engine
