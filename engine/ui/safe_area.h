// The part of a canvas that the UI may use on a screen: the screen less a margin on each side, the
// larger of a fixed margin in points (CSS pixels) and the device's own inset on that side (a notch, a
// status bar, the home bar). Everything the player reads or taps keeps inside it.
#pragma once

#include "engine/core/input.h"
#include "engine/ui/ui.h"

namespace engine {

// Room left between the screen's edges and anything of the UI.
inline constexpr float kSafeMarginPoints = 16;

// The rectangle in `canvas`'s units (origin at the screen's centre) inside the margins.
Rect SafeCanvasRect(const Canvas& canvas, const InputState& input, float marginPoints = kSafeMarginPoints);
// The same in pixels, origin at the bottom-left.
Rect SafeScreenRect(const InputState& input, float marginPoints = kSafeMarginPoints);

}  // namespace engine
