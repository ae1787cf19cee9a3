#include "app/headless_run.h"

#include <cstdlib>
#include <iomanip>
#include <iostream>

#include "app/autoplay_settings.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/game_scene_check.h"
#include "game/game_components.h"

namespace {

constexpr double kDefaultHeadlessSeconds = 5;
// Far more than a level takes; a level that has not ended by then is stuck.
constexpr double kSecondsPerLevel = 400;
// After the last requested win the run goes on a moment, so the win screen is really reached.
constexpr int kFramesAfterLastWin = 60;
// A plain run without a display shows a few levels of the game playing itself.
constexpr int kLevelsOfAPlainRun = 3;

// A plain run with no player and no script is the game playing itself.
bool PlaysItself(const CommandLine& c) {
    return c.autoplay || (!c.headless && c.script.empty() && !c.dumpScene);
}

}  // namespace

int RunHeadless(const CommandLine& c) {
    const bool autoplay = PlaysItself(c);
    const int levels = c.levels.value_or(c.autoplay ? 1 : autoplay ? kLevelsOfAPlainRun : 0);
    const std::uint32_t seed = c.seed.value_or(0);

    Autoplay player(AutoplaySettingsOf(c));
    LevelRecorder recorder;
    std::int64_t frames = 0;

    engine::RuntimeOptions options;
    options.seed = seed;
    options.tracePath = c.trace;
    options.dataDir = c.dataDir;
    options.scriptPath = c.script;
    options.screenSize = {static_cast<float>(c.screen.width), static_cast<float>(c.screen.height)};
    options.maxSeconds = c.maxSeconds.value_or(levels > 0 ? kSecondsPerLevel * levels : kDefaultHeadlessSeconds);
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.checkGameScene = CheckGameScene;
    options.beforeFrame = [&](engine::World& world) {
        ++frames;
        recorder.Observe(world);
        if (autoplay) player.BeforeFrame(world);
    };

    engine::Runtime runtime(std::move(options));
    std::string error;
    if (!runtime.Start(error)) {
        std::cerr << "hoopstack: " << error << "\n";
        return EXIT_FAILURE;
    }
    if (c.dumpScene) {
        std::cout << engine::DumpScene(runtime.GetWorld()).dump(2) << "\n";
        return EXIT_SUCCESS;
    }

    std::size_t printed = 0;
    int framesSinceLastWin = -1;
    auto printEnded = [&] {
        for (; printed < recorder.Ended().size(); ++printed) std::cout << DescribeLevel(recorder.Ended()[printed]) << "\n";
        std::cout.flush();
    };
    while (runtime.Step()) {
        printEnded();
        if (levels > 0 && recorder.Wins() >= levels && ++framesSinceLastWin >= kFramesAfterLastWin) break;
    }
    printEnded();

    engine::RunSummary summary = runtime.Summary();
    if (!runtime.Finished()) {
        // Stopped on the last win: the same summary the runtime gives at its limit, then the usual quit.
        engine::World& world = runtime.GetWorld();
        summary.frames = frames;
        summary.seconds = world.Time();
        summary.sceneName = world.ActiveScene().name;
        summary.objects = 0;
        for (const auto& object : world.Objects())
            if (!object->IsDestroyed()) ++summary.objects;
        world.ApplicationQuit();
    }

    std::cout << "hoopstack: ran scene \"" << summary.sceneName << "\" headless: " << summary.frames << " frames, "
              << std::fixed << std::setprecision(3) << summary.seconds << " simulated seconds, " << summary.objects
              << " objects";
    if (levels > 0) std::cout << "; " << recorder.Wins() << " of " << levels << " levels won";
    std::cout << "\n";
    if (levels > 0 && recorder.Wins() < levels) {
        std::cerr << "hoopstack: the run ended before " << levels << (levels == 1 ? " level was" : " levels were")
                  << " won\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
