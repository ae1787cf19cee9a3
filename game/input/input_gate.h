// Something drawn over the game that may take a press for itself (a settings panel and its button).
// UserInput asks it when a press begins; a press it takes reaches none of the game's input events,
// from its start to its release. A higher folder implements it and registers through Registered.
#pragma once

#include "engine/core/math.h"

namespace Ortelune {

class InputGate {
public:
    // Whether the press that begins at `pixels` (origin bottom-left) is kept from the game.
    virtual bool TakesPress(engine::Vector2 pixels) const = 0;

protected:
    ~InputGate() = default;
};

}  // namespace Ortelune
