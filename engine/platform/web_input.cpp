/*
 * Converts the browser's client coordinates to canvas pixels through the layout and passes events
 * on to the accumulator with their own time stamps. A touch event becomes one call per changed
 * finger, a mouse event one call at most.
 */
#include "engine/platform/web_input.h"

namespace engine {

void FeedWebTouch(int type, const EmscriptenTouchEvent& e, const CanvasLayout& layout, InputAccumulator& input) {
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        // The list also holds fingers that merely stayed down; without this skip, a second finger
        // landing would report the first as down again.
        if (!t.isChanged) continue;
        const Vector2 p = layout.ToPixels(static_cast<float>(t.clientX), static_cast<float>(t.clientY));
        const std::int64_t id = t.identifier;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: input.FingerDown(id, p, e.timestamp); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: input.FingerMove(id, p, e.timestamp); break;
            default: input.FingerUp(id, p, e.timestamp); break;  // ended or cancelled
        }
    }
}

bool FeedWebMouse(int type, const EmscriptenMouseEvent& e, const CanvasLayout& layout, InputAccumulator& input) {
    const Vector2 p = layout.ToPixels(static_cast<float>(e.clientX), static_cast<float>(e.clientY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e.button != 0) return false;
            input.MouseDown(p, e.timestamp);
            return true;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e.button != 0) return false;
            input.MouseUp(p, e.timestamp);
            return true;
        default: input.MouseMove(p, e.timestamp); return true;
    }
}

}  // namespace engine
