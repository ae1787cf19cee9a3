// The SDL2 platform: a window with an OpenGL 3.3 core context, the real clock, and input turned into the
// world's snapshot. The mouse is pointer button 0; fingers are touches (the device counts as touch
// capable from the first finger seen). Positions are drawable pixels, origin bottom-left, so on a
// high-DPI screen they match what the renderer draws. Minimising or losing focus pauses the application,
// getting it back resumes it; closing the window quits it (components save on quit).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/world.h"

struct SDL_Window;

namespace engine {

struct SdlWindowOptions {
    int width = 540;   // window size in screen points; portrait 9:16
    int height = 960;
    bool hidden = false;  // for off-screen pictures
    bool vsync = true;
    std::string title = "Hoopstack";
};

class SdlPlatform {
public:
    // Null with the reason when SDL, the window or the GL 3.3 core context cannot be had.
    static std::unique_ptr<SdlPlatform> Open(const SdlWindowOptions& options, std::string& error);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Handles the window's events and fills the world's input for the next frame; delivers pause,
    // resume and quit to the world.
    void BeginFrame(World& world);
    // Sleeps until an event arrives or `milliseconds` pass (while paused).
    static void WaitForEvent(int milliseconds);
    // Seconds of real time since the previous call (the first call gives 1/60).
    float FrameTime();
    // Forget the time spent away (after a pause), so the game does not jump ahead.
    void ResetClock();
    void Present();

    bool Paused() const { return _paused; }
    // Pixels of the GL drawable (larger than the window size on a high-DPI screen).
    Vector2 DrawableSize() const;
    SDL_Window* Window() const { return _window; }

private:
    SdlPlatform() = default;
    void HandleEvent(World& world, const void* event);
    void SetPaused(World& world, bool paused);
    Vector2 ToPixels(float windowX, float windowY) const;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::uint64_t _lastCounter = 0;
    bool _paused = false;
    bool _minimised = false;
    bool _focusLost = false;

    // Pointer button 0: a release that comes in the same frame as its press waits for the next frame,
    // so the game always sees the press.
    bool _held = false;
    bool _pendingUp = false;
    Vector2 _pointer;

    // The first finger is the one the game reads.
    bool _touchSeen = false;
    bool _fingerDown = false;
    std::int64_t _fingerId = 0;
    int _fingers = 0;
    bool _fingerBegan = false;
    bool _fingerEnded = false;
    bool _fingerMoved = false;
    Vector2 _fingerPosition;
};

}  // namespace engine
