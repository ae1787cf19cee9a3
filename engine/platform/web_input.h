// The page's touch and mouse events (Emscripten's HTML5 event structs) in the input accumulator's
// terms. Apart from the page's callbacks so that it can be fed events built by hand.
#pragma once

#include <emscripten/html5.h>

#include "engine/platform/canvas_layout.h"
#include "engine/platform/input_accumulator.h"

namespace engine {

// `type` is the EMSCRIPTEN_EVENT_TOUCH* kind; only the touches the event changed are handed over.
void FeedWebTouch(int type, const EmscriptenTouchEvent& event, const CanvasLayout& layout, InputAccumulator& input);
// `type` is the EMSCRIPTEN_EVENT_MOUSE* kind. False for a button other than the main one.
bool FeedWebMouse(int type, const EmscriptenMouseEvent& event, const CanvasLayout& layout, InputAccumulator& input);

}  // namespace engine
