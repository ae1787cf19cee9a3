// The hoopstack program: reads the command line, picks a platform and runs the game.
#include <cstdlib>
#include <iomanip>
#include <iostream>

#include "app/command_line.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/preferences_store.h"
#include "game/save/save_command.h"
#include "game/game_components.h"

namespace {

int UsageError(const std::string& message) {
    std::cerr << "hoopstack: " << message << "\nTry 'hoopstack --help'.\n";
    return kExitUsage;
}

// The first requested option that this build cannot honour yet, or null.
const char* MissingFeature(const CommandLine& c) {
    if (c.autoplay) return "--autoplay";
    if (c.levels) return "--levels";
    if (!c.screenshot.empty()) return "--screenshot";
    return nullptr;
}

bool DisplayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

constexpr double kDefaultHeadlessSeconds = 5;

int RunSave(const CommandLine& c) {
    std::filesystem::path dir = engine::ResolveDataDir(c.dataDir);
    if (dir.empty()) {
        std::cerr << "hoopstack: no data folder: give --data-dir DIR\n";
        return EXIT_FAILURE;
    }
    std::unique_ptr<engine::PreferencesStore> store = engine::OpenFileStore(dir);
    return RunSaveCommand(c.saveArgs, *store, std::cout, std::cerr);
}

int RunHeadless(const CommandLine& c) {
    engine::RuntimeOptions options;
    options.seed = c.seed.value_or(0);
    options.tracePath = c.trace;
    options.dataDir = c.dataDir;
    options.scriptPath = c.script;
    options.screenSize = {static_cast<float>(c.screen.width), static_cast<float>(c.screen.height)};
    options.maxSeconds = c.maxSeconds.value_or(kDefaultHeadlessSeconds);
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };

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
    runtime.Run();
    engine::RunSummary summary = runtime.Summary();
    std::cout << "hoopstack: ran scene \"" << summary.sceneName << "\" headless: " << summary.frames << " frames, "
              << std::fixed << std::setprecision(3) << summary.seconds << " simulated seconds, " << summary.objects
              << " objects\n";
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Ok()) return UsageError(parsed.error);
    const CommandLine& c = parsed.options;
    if (c.help) {
        std::cout << UsageText();
        return EXIT_SUCCESS;
    }
    if (c.save) return RunSave(c);
    if (const char* missing = MissingFeature(c)) return UsageError(std::string(missing) + " is not available in this build");
    // There is no window backend in this build yet: every run is headless.
    if (!c.headless && DisplayPresent()) std::cerr << "hoopstack: no window backend in this build; running headless\n";
    return RunHeadless(c);
}
