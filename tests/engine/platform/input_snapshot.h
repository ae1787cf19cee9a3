// One frame's input as a short text, for comparing whole frame sequences in the platform tests.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/input.h"

namespace test_support {

// "D" down, "H" held, "U" up, touch count and the first touch's phase, pointer position.
inline std::string PointerSnapshot(const engine::InputState& in) {
    static const char* const phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string s;
    s += in.pointerDown ? "D" : "-";
    s += in.pointerHeld ? "H" : "-";
    s += in.pointerUp ? "U" : "-";
    // Appended, not "literal" + a temporary string: GCC 12 at -O3 warns falsely on that.
    s.append(" ").append(std::to_string(in.touchCount));
    if (in.touchCount > 0) s.append(" ").append(phases[static_cast<int>(in.firstTouchPhase)]);
    s.append(" ").append(std::to_string(std::lround(in.pointerPosition.x)));
    s.append(",").append(std::to_string(std::lround(in.pointerPosition.y)));
    return s;
}

}  // namespace test_support
