// The browser platform, on Emscripten's HTML5 API: a WebGL 2 context on the page's canvas, laid out by
// FitCanvas; touches and the mouse handed to the input accumulator (web_input.h translates them); the page being hidden
// or shown is the application pausing and resuming (with a clock reset, so the first frame back is one
// ordinary step); the page going away is the application quitting. The frames themselves come from the
// browser's animation-frame callback (emscripten_set_main_loop), which the caller sets up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/canvas_layout.h"
#include "engine/platform/input_accumulator.h"
#include "engine/platform/platform.h"
#include "engine/platform/resolution_governor.h"

namespace engine {

struct WebPlatformOptions {
    std::string canvas = "#canvas";  // CSS selector of the page's canvas
    float maxAspect = 9.0f / 16.0f;
    // A window wider than tall and lower than this (CSS pixels) is a phone held sideways: the canvas
    // fills it, and the game asks for the phone to be turned, rather than playing in a narrow strip.
    float sidewaysPhoneHeight = 500;
};

class WebPlatform final : public Platform {
public:
    // Null with the reason when the page has no such canvas or no WebGL 2.
    static std::unique_ptr<WebPlatform> Open(const WebPlatformOptions& options, std::string& error);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // The world that gets the pause, resume and quit events; `onHidden` runs after the pause is delivered
    // (the page may never be shown again: the last chance to save).
    void Attach(World& world, std::function<void()> onHidden = {});

    // The page's WebGL context taken away and given back (the loss is accepted, so the browser may give
    // it back): the renderer's business, run from the browser's events.
    void OnContextLoss(std::function<void()> lost, std::function<void()> restored);

    // Lays the canvas out for the window as it is now and, unless paused, fills the world's input for
    // the next frame from what the page's events handed the input accumulator.
    void BeginFrame(World& world) override;
    // Seconds since the previous call; the first call, and the first after ResetClock, give 1/60.
    float FrameTime() override;
    void ResetClock() override;

    bool Paused() const override { return _paused; }
    int Resumes() const { return _resumes; }
    Vector2 DrawableSize() const;
    // Lays the canvas out for the window as it is now (BeginFrame does it too), its drawing buffer at the
    // resolution governor's ratio.
    void FitToWindow();
    // Once per frame shown: the governor hears how long the last one took, and may lower the resolution.
    void FrameShown();
    float PixelRatio() const;
    const CanvasLayout& Layout() const { return _layout; }
    // The page's safe-area insets in CSS pixels of the window (env(safe-area-inset-*)), handed over by
    // the page whenever they may have changed; the world reads them as pixels of the canvas.
    void SafeArea(ScreenInsets windowInsets) { _windowInsets = windowInsets; }
    ScreenInsets CanvasInsets() const;
    const InputAccumulator& Input() const { return _input; }

    // Called by the page's event handlers.
    struct Events;

private:
    WebPlatform() = default;
    void SetHidden(bool hidden);

    WebPlatformOptions _options;
    int _context = 0;
    World* _world = nullptr;
    std::function<void()> _onHidden;
    std::function<void()> _onContextLost, _onContextRestored;
    CanvasLayout _layout;
    Vector2 _windowSize{1, 1};  // CSS pixels
    ScreenInsets _windowInsets;
    bool _laidOut = false;
    ResolutionGovernor _resolution;
    double _lastShownMs = 0;
    InputAccumulator _input;
    double _lastMs = 0;
    bool _clockReset = true;  // the next frame is one ordinary step, however long ago the last one was
    bool _paused = false;
    int _resumes = 0;
};

}  // namespace engine
