#include "app/headless_run.h"

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "engine/replay/replay.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"

namespace {

constexpr double kDefaultHeadlessSeconds = 5;
// Far more than a level takes; a level that has not ended by then is stuck.
constexpr double kSecondsPerLevel = 400;
// A plain run without a display shows a few levels of the game playing itself.
constexpr int kLevelsOfAPlainRun = 3;

// A plain run with no player and no script is the game playing itself.
bool PlaysItself(const CommandLine& c) {
    return c.autoplay || (!c.headless && c.script.empty() && !c.dumpScene);
}

bool IsReplayFile(const std::string& path) {
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    std::string start(engine::kReplayTextPrefix.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    return in.gcount() == static_cast<std::streamsize>(start.size()) && engine::IsReplayText(start);
}

}  // namespace

int RunHeadless(const CommandLine& c, HeadlessRunEnd end) {
    const auto finish = [end](int exitCode) { return end ? end(exitCode) : exitCode; };
    const bool autoplay = PlaysItself(c);
    // A replay is of one level: the run ends on its win screen.
    const int levels = c.levels.value_or(c.autoplay || IsReplayFile(c.script) ? 1 : autoplay ? kLevelsOfAPlainRun : 0);

    GameSession session(c, autoplay, levels);
    engine::RuntimeOptions& options = session.Options();
    options.scriptPath = c.script;
    options.maxSeconds = c.maxSeconds.value_or(levels > 0 ? kSecondsPerLevel * levels : kDefaultHeadlessSeconds);

    engine::Runtime runtime(std::move(options));
    std::string error;
    if (!runtime.Start(error)) {
        std::cerr << "hoopstack: " << error << "\n";
        return finish(EXIT_FAILURE);
    }
    if (c.dumpScene) {
        std::cout << engine::DumpScene(runtime.GetWorld()).dump(2) << "\n";
        return finish(EXIT_SUCCESS);
    }

    const LevelRecorder& recorder = session.Recorder();
    std::size_t printed = 0;
    auto printEnded = [&] {
        for (; printed < recorder.Ended().size(); ++printed) std::cout << DescribeLevel(recorder.Ended()[printed]) << "\n";
        std::cout.flush();
    };
    while (runtime.Step()) printEnded();
    printEnded();

    const engine::RunSummary summary = runtime.Summary();
    std::cout << "hoopstack: ran scene \"" << summary.sceneName << "\" headless: " << summary.frames << " frames, "
              << std::fixed << std::setprecision(3) << summary.seconds << " simulated seconds, " << summary.objects
              << " objects";
    if (levels > 0) std::cout << "; " << recorder.Wins() << " of " << levels << " levels won";
    const bool saved = engine::Preferences(runtime.GetServices()).SaveError().empty();
    if (!saved) std::cout << "; progress not saved";
    std::cout << "\n";
    // Levels won but not saved are no success; why was logged once, when the saves began to fail.
    if (!saved) return finish(EXIT_FAILURE);
    if (levels > 0 && recorder.Wins() < levels) {
        std::cerr << "hoopstack: the run ended before " << levels << (levels == 1 ? " level was" : " levels were")
                  << " won\n";
        return finish(EXIT_FAILURE);
    }
    return finish(EXIT_SUCCESS);
}
