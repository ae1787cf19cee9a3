// A ball look drawn flat in the interface (the locker's previews, the HUD's ball icon): an object with the
// images "Base" (the ball), "Accent" (the right half's colour, for halves) and the lines "LineA" (across)
// and "LineB" (down). A missing part is skipped.
#pragma once

#include "game/art/looks.h"

namespace engine {
class GameObject;
}

void PaintFlatBall(engine::GameObject& root, const BallLook& look);
