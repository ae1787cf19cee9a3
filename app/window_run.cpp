#include "app/window_run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/autoplay_settings.h"
#include "engine/platform/haptics_backend.h"
#include "engine/platform/sdl_haptics.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/render.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay.h"
#include "game/game_scene_check.h"
#include "game/game_components.h"

namespace {

constexpr int kDefaultScreenshotFrames = 120;
// Pictures are taken at the window's default height; the width follows the --screen aspect.
constexpr float kPictureLongSide = 960;

int Fail(const std::string& message) {
    std::cerr << "hoopstack: " << message << "\n";
    return EXIT_FAILURE;
}

engine::RuntimeOptions BaseOptions(const CommandLine& c) {
    engine::RuntimeOptions options;
    options.seed = c.seed.value_or(0);
    options.tracePath = c.trace;
    options.dataDir = c.dataDir;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.checkGameScene = CheckGameScene;
    return options;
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

}  // namespace

int RunWindow(const CommandLine& c) {
    Window window;
    std::string error;
    if (!OpenWindow({}, window, error)) return Fail(error);
    engine::SetHapticsBackend(std::make_unique<engine::SdlHapticsBackend>());

    engine::RuntimeOptions options = BaseOptions(c);
    options.screenSize = window.platform->DrawableSize();
    engine::Runtime runtime(std::move(options));
    if (!runtime.Start(error)) {
        engine::SetHapticsBackend(nullptr);
        return Fail(error);
    }
    engine::World& world = runtime.GetWorld();
    engine::RenderPhase& render = engine::InstallRenderer(world, *window.renderer);
    engine::SdlPlatform& platform = *window.platform;
    // With --autoplay the computer plays in the window, touching the screen the way it does headless.
    Autoplay player(AutoplaySettingsOf(c));
    platform.ResetClock();
    while (!world.HasQuit()) {
        platform.BeginFrame(world);
        if (world.HasQuit()) break;
        if (platform.Paused()) {
            // A paused game does not advance; it waits for the window to come back.
            engine::SdlPlatform::WaitForEvent(100);
            continue;
        }
        if (c.autoplay) player.BeforeFrame(world);
        const engine::Vector2 size = world.Input().screenSize;
        render.Target(0, static_cast<int>(size.x), static_cast<int>(size.y));
        world.Frame(platform.FrameTime());
        platform.Present();
    }
    engine::SetHapticsBackend(nullptr);
    return EXIT_SUCCESS;
}

int RunScreenshot(const CommandLine& c) {
    const engine::Vector2 screen{static_cast<float>(c.screen.width), static_cast<float>(c.screen.height)};
    const float k = kPictureLongSide / std::max(screen.x, screen.y);
    const int width = std::max(1, static_cast<int>(std::lround(screen.x * k)));
    const int height = std::max(1, static_cast<int>(std::lround(screen.y * k)));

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

    // The scripted input and the 1/60 s frames of a headless run, so a picture repeats exactly.
    engine::RuntimeOptions options = BaseOptions(c);
    options.scriptPath = c.script;
    options.screenSize = screen;
    engine::Runtime runtime(std::move(options));
    if (!runtime.Start(error)) return Fail(error);
    engine::World& world = runtime.GetWorld();

    // The autoplay touches the screen as it does headless, so a picture can be taken anywhere in a level.
    Autoplay player(AutoplaySettingsOf(c));
    const int frames = c.frames.value_or(kDefaultScreenshotFrames);
    for (int i = 0; i < frames && !world.HasQuit(); ++i) {
        // The renderer keeps nothing from frame to frame, so only the last frame needs drawing.
        if (i == frames - 1) engine::InstallRenderer(world, *window.renderer).Target(target->Framebuffer(), width, height);
        runtime.Platform().BeginFrame(world);
        if (c.autoplay) player.BeforeFrame(world);
        world.Frame(runtime.Platform().FrameTime());
    }
    std::vector<std::uint8_t> pixels;
    engine::ReadPixels(target->Framebuffer(), width, height, pixels);
    if (!world.HasQuit()) world.ApplicationQuit();
    if (!engine::WritePng(c.screenshot, width, height, pixels, error)) return Fail(error);
    std::cout << "hoopstack: wrote " << c.screenshot << " (" << width << "x" << height << ") after " << frames
              << " frames\n";
    return EXIT_SUCCESS;
}
