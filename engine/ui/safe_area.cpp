/*
 * Works out the usable screen rectangle in pixels, then maps its corners into canvas units.
 */
#include "engine/ui/safe_area.h"

#include <algorithm>

namespace engine {

Rect SafeScreenRect(const InputState& input, float marginPoints) {
    // A pixel density of zero or less counts as 1.
    const float margin = marginPoints * (input.pixelsPerPoint > 0 ? input.pixelsPerPoint : 1);
    const ScreenInsets& inset = input.safeInsets;
    const Vector2 screen = input.screenSize;
    // Margin and inset don't add up: 16 points at density 2 give 32 pixels, so a top inset of 90
    // takes 90 there.
    Rect r{{std::max(margin, inset.left), std::max(margin, inset.bottom)},
           {screen.x - std::max(margin, inset.right), screen.y - std::max(margin, inset.top)}};
    // A screen too small for its margins keeps its middle line rather than an inside-out rectangle.
    if (r.min.x > r.max.x) r.min.x = r.max.x = screen.x * 0.5f;
    if (r.min.y > r.max.y) r.min.y = r.max.y = screen.y * 0.5f;
    return r;
}

Rect SafeCanvasRect(const Canvas& canvas, const InputState& input, float marginPoints) {
    const Rect pixels = SafeScreenRect(input, marginPoints);
    return {canvas.ScreenToCanvas(pixels.min, input.screenSize), canvas.ScreenToCanvas(pixels.max, input.screenSize)};
}

}  // namespace engine
