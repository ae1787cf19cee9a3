#include "engine/platform/sdl_platform.h"

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/sdl_input.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>

#include <cstring>

// LeakSanitizer calls this by name for its built-in suppressions; each line matches leaks whose
// stack passes through a module of that name.
extern "C" const char* __lsan_default_suppressions() { return "leak:_dri.so\nleak:libdbus-1.so\n"; }
#endif

namespace engine {
namespace {

// SDL's D-Bus connection and the GL driver keep what they allocate until the process ends; none of it
// is ours to free. Start-up allocations are left out of the leak check, and the driver is kept loaded
// so that what it allocates while drawing can be named (and suppressed) by its module.
struct IgnoreStartUpLeaks {
#if defined(__SANITIZE_ADDRESS__)
    IgnoreStartUpLeaks() { __lsan_disable(); }
    ~IgnoreStartUpLeaks() { __lsan_enable(); }
#endif
};

// RTLD_NOLOAD loads nothing new: it only finds the driver already in the process, and
// RTLD_NODELETE pins it there. Returning 0 lets the walk go on to the next module.
void KeepGlDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const SdlWindowOptions& options, std::string& error) {
    [[maybe_unused]] IgnoreStartUpLeaks ignore;
    // The game takes no typed text, so Xlib's compose table (parsed when SDL opens its input method,
    // about 10 ms of the window's start) is of no use; a compose file the user chose is left alone.
    ::setenv("XCOMPOSEFILE", "/dev/null", 0);
    // Only what the game uses: a machine without audio or joysticks starts the same.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    platform->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         options.width, options.height, flags);
    if (!platform->_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    platform->_context = SDL_GL_CreateContext(platform->_window);
    if (!platform->_context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(platform->_window, static_cast<SDL_GLContext>(platform->_context)) != 0) {
        error = std::string("cannot use the OpenGL context: ") + SDL_GetError();
        return nullptr;
    }
    // Vsync is a wish: a driver without it still runs, just unpaced.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        LogWarning(std::string("no vsync: ") + SDL_GetError());
    KeepGlDriverLoaded();
    platform->_lastCounter = SDL_GetPerformanceCounter();
    return platform;
}

// The context goes before its window, and SDL itself last; the null checks serve an Open that
// stopped half way.
SdlPlatform::~SdlPlatform() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    SDL_Quit();
}

Vector2 SdlPlatform::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    // At least one pixel each way, so the screen size given to the world is never zero.
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

float SdlPlatform::FrameTime() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    _lastCounter = now;
    return static_cast<float>(seconds);
}

// Sets the last reading a sixtieth of a second back, so the next FrameTime gives about 0.0167 s
// plus whatever passes until it is called, not the whole pause.
void SdlPlatform::ResetClock() { _lastCounter = SDL_GetPerformanceCounter() - SDL_GetPerformanceFrequency() / 60; }

void SdlPlatform::Present() { SDL_GL_SwapWindow(_window); }

void SdlPlatform::SetPaused(World& world, bool paused) {
    // The world hears only of changes: minimising a window that has already lost focus does not
    // pause it twice.
    if (paused == _paused) return;
    _paused = paused;
    // Whatever was held is let go: the window may come back long after the button or finger lifted.
    if (paused) _input.ReleaseAll();
    world.ApplicationPause(paused);
    if (!paused) ResetClock();
}

void SdlPlatform::BeginFrame(World& world) {
    // Without this wait a paused loop would spin. The null argument leaves the event in the queue
    // for the poll below, and the 100 ms limit returns control even when nothing happens.
    if (_paused) SDL_WaitEventTimeout(nullptr, 100);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    const SdlInputGeometry geometry{{static_cast<float>(ww), static_cast<float>(wh)}, DrawableSize()};
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (!FeedSdlInput(event, geometry, _input)) HandleWindowEvent(world, event);
    }
    // Tested after the events, so a resume in this batch fills the input for this very frame.
    // While paused the accumulator keeps its queue, including the release that SetPaused put
    // there, for the first frame after.
    if (_paused || world.HasQuit()) return;
    InputState& input = world.Input();
    input.screenSize = geometry.drawableSize;
    _input.BeginFrame(input);
}

void SdlPlatform::HandleWindowEvent(World& world, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: world.ApplicationQuit(); return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: _minimised = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: _minimised = false; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: _focusLost = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: _focusLost = false; break;
                case SDL_WINDOWEVENT_CLOSE: world.ApplicationQuit(); return;
                default: return;
            }
            // Both causes must be gone before the game resumes: a window that is restored but
            // still without focus stays paused until focus is gained.
            SetPaused(world, _minimised || _focusLost);
            return;
        default: return;
    }
}

}  // namespace engine
