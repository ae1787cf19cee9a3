// The SDL2 platform: a window with an OpenGL 3.3 core context, the real clock, and the mouse and fingers
// handed to the input accumulator (sdl_input.h translates them). Positions are drawable pixels, origin
// bottom-left, so on a high-DPI screen they match what the renderer draws. Minimising or losing focus pauses the application,
// getting it back resumes it; closing the window quits it (components save on quit).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/platform/input_accumulator.h"
#include "engine/platform/platform.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct SdlWindowOptions {
    int width = 540;   // window size in screen points; portrait 9:16
    int height = 960;
    bool hidden = false;  // for off-screen pictures
    bool vsync = true;
    std::string title = "Hoopstack";
};

class SdlPlatform final : public Platform {
public:
    // Null with the reason when SDL, the window or the GL 3.3 core context cannot be had.
    static std::unique_ptr<SdlPlatform> Open(const SdlWindowOptions& options, std::string& error);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Handles the window's events: pause, resume and quit go to the world, fingers and the mouse to the
    // input accumulator, which fills the world's input. While paused it first waits up to a tenth of a
    // second for an event, so a minimised window costs nothing.
    void BeginFrame(World& world) override;
    // Seconds of real time since the previous call (the first call gives 1/60).
    float FrameTime() override;
    bool Paused() const override { return _paused; }
    void ResetClock() override;
    // Shows what the host drew after the frame.
    void Present();

    // Pixels of the GL drawable (larger than the window size on a high-DPI screen).
    Vector2 DrawableSize() const;
    SDL_Window* Window() const { return _window; }

private:
    SdlPlatform() = default;
    void HandleWindowEvent(World& world, const SDL_Event& event);
    void SetPaused(World& world, bool paused);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::uint64_t _lastCounter = 0;
    bool _paused = false;
    bool _minimised = false;
    bool _focusLost = false;
    InputAccumulator _input;
};

}  // namespace engine
