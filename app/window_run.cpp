#include "app/window_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/game_session.h"
#include "app/trace_check.h"
#include "engine/audio/audio.h"
#include "engine/audio/sound_registry.h"
#include "engine/platform/haptics_backend.h"
#include "engine/platform/sdl_audio.h"
#include "engine/platform/sdl_haptics.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/font_atlas.h"
#include "engine/render/gl.h"
#include "engine/render/render.h"
#include "engine/runtime/runtime.h"
#include "game/art/game_models.h"

namespace {

constexpr int kDefaultScreenshotFrames = 120;
// Pictures are taken at the window's default height; the width follows the --screen aspect.
constexpr float kPictureLongSide = 960;

int Fail(const std::string& message) {
    std::cerr << "hoopstack: " << message << "\n";
    return EXIT_FAILURE;
}

struct Window {
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::Renderer> renderer;
};

bool OpenWindow(const engine::SdlWindowOptions& windowOptions, Window& window, std::string& error) {
    window.platform = engine::SdlPlatform::Open(windowOptions, error);
    if (!window.platform) return false;
    window.renderer = engine::Renderer::Create(error);
    return window.renderer != nullptr;
}

// What the window shows while the content does not load; nothing once it does.
std::string ReloadOverlay(std::string_view problem) {
    if (problem.empty()) return {};
    return "Content not reloaded - still playing the scene as it was:\n" + std::string(problem);
}

// The window's platform for a runtime that starts before the window is open: the scene loads on one
// thread while the window, its OpenGL context and the renderer are made on this one. The runtime only
// keeps the platform's address at its start; the first frame comes after the window is there.
class WindowPlatform final : public engine::Platform {
public:
    void Use(engine::Platform& platform) { _platform = &platform; }
    void BeginFrame(engine::World& world) override { _platform->BeginFrame(world); }
    float FrameTime() override { return _platform->FrameTime(); }
    bool Paused() const override { return _platform->Paused(); }
    void ResetClock() override { _platform->ResetClock(); }

private:
    engine::Platform* _platform = nullptr;
};

void DrawWindow(engine::World& world, Window& window) {
    const engine::Vector2 size = world.Input().screenSize;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window.renderer->Draw(world, static_cast<int>(size.x), static_cast<int>(size.y));
    window.platform->Present();
}

}  // namespace

int RunWindow(const CommandLine& c) {
    // The renderer compiles a program per surface kind when it begins: the game's are registered first,
    // here, before the scene's loader (which registers the rest of the game) runs beside it.
    RegisterGameModels();
    // Haptics first: their SDL subsystem starts before video, on this thread, while nothing else runs.
    auto haptics = std::make_unique<engine::SdlHapticsBackend>();

    // With --autoplay the computer plays in the window, touching the screen the way it does headless;
    // with --levels too it lets go on the win screen after that many wins.
    GameSession session(c, c.autoplay, c.autoplay ? c.levels.value_or(0) : 0);
    engine::RuntimeOptions& options = session.Options();
    WindowPlatform platform;
    options.platform = &platform;
    // The window's size until its first frame says what it really is.
    const engine::SdlWindowOptions windowOptions;
    options.screenSize = {static_cast<float>(windowOptions.width), static_cast<float>(windowOptions.height)};
    options.handOverAtGoal = true;
    options.watchContent = c.watch;
    Window window;
    options.contentReloaded = [&window](std::string_view problem) { window.renderer->Overlay(ReloadOverlay(problem)); };
    engine::Runtime runtime(std::move(options));
    engine::Services& services = runtime.GetServices();
    engine::SetHapticsBackend(services, std::move(haptics));

    // The scene loads (and the store is read and written, which may wait for the disk) and the font's
    // distance field is made (no GL needed) while the window opens; the two meet before the first frame.
    std::string startError;
    bool started = false;
    engine::render::FontField font;
    std::thread loader([&] {
        started = runtime.Start(startError);
        font = engine::render::MakeFontField();
    });
    std::string error;
    window.platform = engine::SdlPlatform::Open(windowOptions, error);
    if (window.platform) window.renderer = engine::Renderer::Begin();
    loader.join();
    const bool opened = window.renderer && window.renderer->Finish(error, std::move(font));
    if (!opened || !started) {
        engine::SetHapticsBackend(services, nullptr);
        return Fail(opened ? startError : error);
    }
    platform.Use(*window.platform);
    // The sound device opens on its own thread (the game's sounds are registered by now), so the first
    // frame does not wait for it either.
    engine::SetAudioBackend(services, engine::SdlAudio::Start(engine::RegisteredSounds()));
    window.platform->ResetClock();
    // --max-seconds counts the window's own seconds from here.
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::duration<double> limit(c.maxSeconds.value_or(0));
    std::int64_t drawn = 0;
    while (runtime.Step()) {
        // Each frame that ran is drawn into the window as the frame sized it; a paused one shows nothing new.
        if (runtime.Summary().frames != drawn) {
            drawn = runtime.Summary().frames;
            DrawWindow(runtime.GetWorld(), window);
        }
        if (c.maxSeconds && std::chrono::steady_clock::now() - start >= limit) {
            runtime.GetWorld().ApplicationQuit();
            break;
        }
    }
    engine::SetHapticsBackend(services, nullptr);
    engine::SetAudioBackend(services, nullptr);
    // Progress that could not be saved makes the run a failure; why was logged once, when it began.
    return CheckTrace(engine::Preferences(services).SaveError().empty() ? EXIT_SUCCESS : EXIT_FAILURE);
}

int RunScreenshot(const CommandLine& c) {
    const engine::Vector2 screen{static_cast<float>(c.screen.width), static_cast<float>(c.screen.height)};
    const float k = kPictureLongSide / std::max(screen.x, screen.y);
    const int width = std::max(1, static_cast<int>(std::lround(screen.x * k)));
    const int height = std::max(1, static_cast<int>(std::lround(screen.y * k)));

    // Nothing is opened before the picture's file is known not to be the saved progress.
    if (std::string conflict = engine::StoreFileConflict(engine::ResolveDataDir(c.dataDir), c.screenshot);
        !conflict.empty())
        return Fail("refusing to write the screenshot to " + c.screenshot + ": " + conflict);

    RegisterGameModels();  // before the renderer compiles its surface kinds
    engine::SdlWindowOptions windowOptions;
    windowOptions.width = width;
    windowOptions.height = height;
    windowOptions.hidden = true;
    windowOptions.vsync = false;
    Window window;
    std::string error;
    if (!OpenWindow(windowOptions, window, error)) return Fail(error);
    std::unique_ptr<engine::OffscreenTarget> target = engine::OffscreenTarget::Create(width, height, error);
    if (!target) return Fail(error);

    // The scripted input and the 1/60 s frames of a headless run, so a picture repeats exactly; the
    // autoplay touches the screen as it does headless, so a picture can be taken anywhere in a level.
    GameSession session(c, c.autoplay, 0);
    engine::RuntimeOptions& options = session.Options();
    options.scriptPath = c.script;
    const std::int64_t frames = c.frames.value_or(kDefaultScreenshotFrames);
    engine::Runtime runtime(std::move(options));
    if (!runtime.Start(error)) return Fail(error);
    engine::World& world = runtime.GetWorld();

    // The renderer keeps nothing from frame to frame, so only the last frame is drawn, as it stands after
    // it ran; then the game quits as a run of that many frames does.
    bool running = true;
    while (runtime.Summary().frames < frames && (running = runtime.Step())) {
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
    window.renderer->Draw(world, width, height);
    if (running) {
        world.ApplicationQuit();
        runtime.Step();
    }
    std::vector<std::uint8_t> pixels;
    engine::ReadPixels(target->Framebuffer(), width, height, pixels);
    if (!engine::WritePng(c.screenshot, width, height, pixels, error)) return Fail(error);
    std::cout << "hoopstack: wrote " << c.screenshot << " (" << width << "x" << height << ") after " << frames
              << " frames\n";
    return CheckTrace(engine::Preferences(runtime.GetServices()).SaveError().empty() ? EXIT_SUCCESS : EXIT_FAILURE);
}
