/*
 * Runs the game inside a browser page: it fits the canvas to the window, owns the WebGL 2 context
 * and turns browser events into calls on the platform. Input gathers in the accumulator between
 * frames and reaches the world in BeginFrame, converted with the layout FitToWindow last placed.
 * Hiding the page pauses the world and the Emscripten main loop together, and showing it resumes
 * both. The callbacks hold a raw pointer to the platform, so the destructor removes them before
 * the object goes. FrameShown feeds the real time between frames back into the canvas resolution.
 */
#include "engine/platform/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/web_input.h"

namespace engine {
namespace {

// CSS pixels, not device pixels: the pixel ratio comes in later, when the layout is made.
EM_JS(double, hoopstack_window_width, (), { return window.innerWidth; });
EM_JS(double, hoopstack_window_height, (), { return window.innerHeight; });

// Returns 0 when the selector matches nothing. Assigning a canvas's width or height clears its
// drawing buffer even if the value is the same, hence the comparisons.
EM_JS(int, hoopstack_place_canvas,
      (const char* selector, double left, double top, double width, double height, int pixelWidth, int pixelHeight), {
          var canvas = document.querySelector(UTF8ToString(selector));
          if (!canvas) return 0;
          var style = canvas.style;
          style.position = "absolute";
          style.left = left + "px";
          style.top = top + "px";
          style.width = width + "px";
          style.height = height + "px";
          if (canvas.width !== pixelWidth) canvas.width = pixelWidth;
          if (canvas.height !== pixelHeight) canvas.height = pixelHeight;
          return 1;
      });

}  // namespace

// The HTML5 callbacks: plain functions that hand each event to the platform. Returning true tells the
// browser the event is ours (preventDefault): no scrolling, zooming, text selection or mouse events made
// up from touches.
struct WebPlatform::Events {
    // Serves start, move, end and cancel alike; `type` tells them apart.
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* data) {
        auto& self = *static_cast<WebPlatform*>(data);
        FeedWebTouch(type, *e, self._layout, self._input);
        return EM_TRUE;
    }

    // Only the main button's press is ours: the others keep their menus. Moves and releases go on to the
    // page (a drag may leave the canvas).
    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* data) {
        auto& self = *static_cast<WebPlatform*>(data);
        // FeedWebMouse stands first so that moves and releases are fed too; only the answer to the
        // browser is narrowed to the press.
        return FeedWebMouse(type, *e, self._layout, self._input) && type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        static_cast<WebPlatform*>(data)->SetHidden(e->hidden);
        return EM_FALSE;
    }

    // Accepted (preventDefault): only then does the browser give the context back.
    static EM_BOOL ContextLost(int, const void*, void* data) {
        auto& self = *static_cast<WebPlatform*>(data);
        if (self._onContextLost) self._onContextLost();
        return EM_TRUE;
    }

    static EM_BOOL ContextRestored(int, const void*, void* data) {
        auto& self = *static_cast<WebPlatform*>(data);
        if (self._onContextRestored) self._onContextRestored();
        return EM_TRUE;
    }

    // The world is null until Attach, and the HasQuit check keeps a game that has already quit
    // from quitting again.
    static const char* Unload(int, const void*, void* data) {
        auto& self = *static_cast<WebPlatform*>(data);
        // Quitting saves; the page is going, so the loop goes too.
        if (self._world && !self._world->HasQuit()) self._world->ApplicationQuit();
        emscripten_cancel_main_loop();
        return nullptr;  // no "leave this page?" question
    }
};

std::unique_ptr<WebPlatform> WebPlatform::Open(const WebPlatformOptions& options, std::string& error) {
    std::unique_ptr<WebPlatform> platform(new WebPlatform());
    platform->_options = options;
    // Points into the platform's own copy of the options, so that copy has to be made first;
    // FitToWindow reads it as well.
    const char* canvas = platform->_options.canvas.c_str();
    platform->FitToWindow();
    // Only a canvas that was found and placed sets _laidOut, so false here means the selector
    // matched nothing.
    if (!platform->_laidOut) {
        error = "the page has no canvas " + options.canvas;
        return nullptr;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // With no alpha channel the page behind never shows through, whatever alpha the game draws.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    // Extensions stay off until code enables them by name.
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0) {
        error = "this browser cannot give the page a WebGL 2 context";
        return nullptr;
    }
    // Stored before the next step can fail, so that the destructor destroys the context on that
    // return too.
    platform->_context = static_cast<int>(context);
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "cannot use the page's WebGL 2 context";
        return nullptr;
    }

    // The browser keeps this bare address. It stays good when the unique_ptr is moved, because the
    // object itself does not move, and the destructor withdraws it.
    void* self = platform.get();
    emscripten_set_touchstart_callback(canvas, self, EM_TRUE, &Events::Touch);
    emscripten_set_touchmove_callback(canvas, self, EM_TRUE, &Events::Touch);
    emscripten_set_touchend_callback(canvas, self, EM_TRUE, &Events::Touch);
    emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, &Events::Touch);
    emscripten_set_mousedown_callback(canvas, self, EM_TRUE, &Events::Mouse);
    // Moves and releases anywhere in the window: a drag may leave the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &Events::Mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &Events::Mouse);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, &Events::Visibility);
    emscripten_set_beforeunload_callback(self, &Events::Unload);
    emscripten_set_webglcontextlost_callback(canvas, self, EM_FALSE, &Events::ContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, self, EM_FALSE, &Events::ContextRestored);
    platform->ResetClock();
    return platform;
}

// A null callback removes the one registered for that target and event. Each registration in Open
// needs its counterpart here, or a later event would arrive with a dangling pointer.
WebPlatform::~WebPlatform() {
    const char* canvas = _options.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_beforeunload_callback(nullptr, nullptr);
    emscripten_set_webglcontextlost_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(canvas, nullptr, EM_FALSE, nullptr);
    if (_context > 0) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(_context));
}

// The world is not owned, and the callbacks use it at any time from here on, so it must outlive
// the platform or at least its last event.
void WebPlatform::Attach(World& world, std::function<void()> onHidden) {
    _world = &world;
    _onHidden = std::move(onHidden);
}

void WebPlatform::OnContextLoss(std::function<void()> lost, std::function<void()> restored) {
    _onContextLost = std::move(lost);
    _onContextRestored = std::move(restored);
}

// The device's ratio is read afresh on each call, so browser zoom or a move to another screen
// shows in the next layout.
float WebPlatform::PixelRatio() const {
    return _resolution.PixelRatio(static_cast<float>(emscripten_get_device_pixel_ratio()));
}

// Measures from one shown frame to the next: 1000 ms and then 1050 ms count as 0.05 s. A zero
// _lastShownMs, as SetHidden leaves it, means there is nothing to measure from, and the && then
// keeps that frame from _resolution.
void WebPlatform::FrameShown() {
    const double now = emscripten_get_now();
    const bool changed = _lastShownMs > 0 &&
        _resolution.FrameTook(static_cast<float>((now - _lastShownMs) / 1000.0),
                              static_cast<float>(emscripten_get_device_pixel_ratio()));
    _lastShownMs = now;
    if (changed) {
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%.2f", static_cast<double>(PixelRatio()));
        // The console's, not the game's log: the trace stays the same whatever the machine's speed.
        std::printf("hoopstack: frames run long: the page now draws %s pixels per CSS pixel\n", ratio);
        std::fflush(stdout);
        FitToWindow();
    }
}

// Called every frame, so an unchanged layout returns before the canvas is touched. If the canvas
// cannot be placed, _layout keeps its last good value.
void WebPlatform::FitToWindow() {
    const float width = static_cast<float>(hoopstack_window_width()), height = static_cast<float>(hoopstack_window_height());
    // A wide, low window is allowed its own aspect in place of maxAspect. With a height limit
    // above 390, a window of 844 by 390 gets about 2.16 and may be filled from side to side.
    const bool sidewaysPhone = width > height && height < _options.sidewaysPhoneHeight;
    const CanvasLayout layout = FitCanvas(width, height, PixelRatio(),
                                          sidewaysPhone ? width / std::max(height, 1.0f) : _options.maxAspect);
    // Set ahead of the early return: CanvasInsets measures from the window's edges, and the window
    // can change while the layout stays equal.
    _windowSize = {std::max(width, 1.0f), std::max(height, 1.0f)};
    if (_laidOut && layout == _layout) return;
    if (!hoopstack_place_canvas(_options.canvas.c_str(), layout.left, layout.top, layout.width, layout.height,
                                layout.pixelWidth, layout.pixelHeight))
        return;
    _layout = layout;
    _laidOut = true;
}

ScreenInsets WebPlatform::CanvasInsets() const {
    // Only what the insets cover of the canvas counts: a letterboxed canvas may lie clear of them.
    const float toPixels = static_cast<float>(_layout.pixelWidth) / _layout.width;
    // The gaps right of and below the canvas, in CSS pixels. A canvas 360 wide at left 20 in a
    // window of 400 leaves 20 on the right; a right inset of 30 then covers 10 of the canvas,
    // which is 20 drawable pixels at two per CSS pixel. An inset smaller than its gap gives 0.
    const float right = _windowSize.x - (_layout.left + _layout.width), bottom = _windowSize.y - (_layout.top + _layout.height);
    return {std::max(0.0f, _windowInsets.left - _layout.left) * toPixels, std::max(0.0f, _windowInsets.top - _layout.top) * toPixels,
            std::max(0.0f, _windowInsets.right - right) * toPixels, std::max(0.0f, _windowInsets.bottom - bottom) * toPixels};
}

Vector2 WebPlatform::DrawableSize() const {
    return {static_cast<float>(_layout.pixelWidth), static_cast<float>(_layout.pixelHeight)};
}

void WebPlatform::BeginFrame(World& world) {
    // Comes first so that the size, insets and scale given to the world below all belong to the
    // same, current layout.
    FitToWindow();
    if (_paused || world.HasQuit()) return;
    InputState& input = world.Input();
    input.screenSize = DrawableSize();
    input.safeInsets = CanvasInsets();
    input.pixelsPerPoint = static_cast<float>(_layout.pixelWidth) / _layout.width;
    _input.BeginFrame(input);
}

float WebPlatform::FrameTime() {
    const double now = emscripten_get_now();
    // The first call after ResetClock gives 1/60 s whatever the real gap; it still stores the
    // time, so the next call measures from here.
    const double seconds = _clockReset ? 1.0 / 60.0 : (now - _lastMs) / 1000.0;
    _clockReset = false;
    _lastMs = now;
    return static_cast<float>(seconds);
}

void WebPlatform::ResetClock() { _clockReset = true; }

void WebPlatform::SetHidden(bool hidden) {
    // A repeated report of the same state changes nothing, which keeps pauses and resumes in
    // pairs.
    if (hidden == _paused) return;
    _paused = hidden;
    _lastShownMs = 0;  // the time away is no frame
    if (hidden) {
        // Whatever was held is let go: the page may come back long after the finger lifted.
        _input.ReleaseAll();
        if (_world && !_world->HasQuit()) _world->ApplicationPause(true);
        if (_onHidden) _onHidden();
        // Stops the loop last, after the world and the host's handler have had their turn. No
        // frame runs from here on, so only the visibility event can bring the game back.
        emscripten_pause_main_loop();
        return;
    }
    ++_resumes;
    if (_world && !_world->HasQuit()) _world->ApplicationPause(false);
    // Without this the first frame back would get the whole time away as its step.
    ResetClock();
    emscripten_resume_main_loop();
}

}  // namespace engine
