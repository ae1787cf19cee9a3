// Where the game's canvas goes in a browser window: as tall as the window, and as wide as the window
// allows up to a portrait aspect, centred, the rest left black (letterboxing). Its drawing buffer is
// sized in device pixels (CSS size x devicePixelRatio), so a phone's screen gets a sharp picture.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace engine {

struct CanvasLayout {
    float left = 0, top = 0, width = 1, height = 1;  // CSS pixels in the window
    int pixelWidth = 1, pixelHeight = 1;             // the drawing buffer

    // From a point in CSS pixels of the window (origin top-left) to drawing-buffer pixels with the
    // origin at the bottom-left, as the game reads positions.
    Vector2 ToPixels(float clientX, float clientY) const {
        const float sx = static_cast<float>(pixelWidth) / width, sy = static_cast<float>(pixelHeight) / height;
        return {(clientX - left) * sx, static_cast<float>(pixelHeight) - (clientY - top) * sy};
    }
    bool operator==(const CanvasLayout&) const = default;
};

// `maxAspect` is the widest width / height the game is shown at (9:16 for this game's portrait screens).
inline CanvasLayout FitCanvas(float windowWidth, float windowHeight, float devicePixelRatio, float maxAspect) {
    CanvasLayout layout;
    const float dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    layout.height = std::max(windowHeight, 1.0f);
    layout.width = std::clamp(layout.height * maxAspect, 1.0f, std::max(windowWidth, 1.0f));
    layout.left = std::floor((std::max(windowWidth, 1.0f) - layout.width) / 2);
    layout.pixelWidth = std::max(1, static_cast<int>(std::lround(layout.width * dpr)));
    layout.pixelHeight = std::max(1, static_cast<int>(std::lround(layout.height * dpr)));
    return layout;
}

}  // namespace engine
