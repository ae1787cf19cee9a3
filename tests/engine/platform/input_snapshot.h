// One frame's input as a short text, for comparing whole frame sequences in the platform tests.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/input.h"

namespace engine::testing {

// "D" down, "H" held, "U" up, touch count and the first touch's phase, pointer position.
inline std::string PointerSnapshot(const InputState& in) {
    static const char* const phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string s;
    s += in.pointerDown ? "D" : "-";
    s += in.pointerHeld ? "H" : "-";
    s += in.pointerUp ? "U" : "-";
    s += " " + std::to_string(in.touchCount);
    if (in.touchCount > 0) s += std::string(" ") + phases[static_cast<int>(in.firstTouchPhase)];
    s += " " + std::to_string(std::lround(in.pointerPosition.x)) + "," +
         std::to_string(std::lround(in.pointerPosition.y));
    return s;
}

}  // namespace engine::testing
