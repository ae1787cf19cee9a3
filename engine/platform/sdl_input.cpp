/*
 * Translates SDL mouse and finger events into calls on the accumulator, converting both coordinate
 * systems to drawable pixels with y pointing up.
 */
#include "engine/platform/sdl_input.h"

#include <SDL.h>

namespace engine {
namespace {

// In an 800x600 window with a 1600x1200 drawable the scale is 2, so the mouse at (100, 50) becomes
// (200, 1100). A window size of zero falls back to a scale of 1 instead of dividing by it.
Vector2 MousePixels(const SdlInputGeometry& g, Sint32 x, Sint32 y) {
    const float sx = g.windowSize.x > 0 ? g.drawableSize.x / g.windowSize.x : 1;
    const float sy = g.windowSize.y > 0 ? g.drawableSize.y / g.windowSize.y : 1;
    return {static_cast<float>(x) * sx, g.drawableSize.y - static_cast<float>(y) * sy};
}

// Already a fraction of the window, so no scale is needed: (0.25, 0.25) on 1600x1200 gives (400,
// 900).
Vector2 FingerPixels(const SdlInputGeometry& g, float x, float y) {
    return {x * g.drawableSize.x, (1 - y) * g.drawableSize.y};
}

}  // namespace

bool FeedSdlInput(const SDL_Event& event, const SdlInputGeometry& geometry, InputAccumulator& input) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            const Vector2 p = MousePixels(geometry, event.button.x, event.button.y);
            // Mouse and finger stamps are milliseconds on the same SDL clock, which the
            // accumulator relies on when it compares them.
            const double ms = event.button.timestamp;
            event.type == SDL_MOUSEBUTTONDOWN ? input.MouseDown(p, ms) : input.MouseUp(p, ms);
            return true;
        }
        case SDL_MOUSEMOTION:
            input.MouseMove(MousePixels(geometry, event.motion.x, event.motion.y), event.motion.timestamp);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto id = static_cast<std::int64_t>(event.tfinger.fingerId);
            const Vector2 p = FingerPixels(geometry, event.tfinger.x, event.tfinger.y);
            const double ms = event.tfinger.timestamp;
            if (event.type == SDL_FINGERDOWN) input.FingerDown(id, p, ms);
            else if (event.type == SDL_FINGERMOTION) input.FingerMove(id, p, ms);
            else input.FingerUp(id, p, ms);
            return true;
        }
        default: return false;
    }
}

}  // namespace engine
