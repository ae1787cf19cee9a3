// The touch clauses shared by the game's input readers.
#pragma once

#include "engine/core/input.h"

namespace Ortelune {

inline bool AnyTouch(const engine::InputState& input) { return input.touchCount > 0; }

// "No touch is reported" as a reason to end a press. A device that cannot report touches at all (a
// desktop) would otherwise end every press in the frame it was seen, so there only the button going up
// ends a press and a held mouse button stays one press.
inline bool TouchesLifted(const engine::InputState& input) {
    return input.touchSupported && input.touchCount == 0;
}

}  // namespace Ortelune
