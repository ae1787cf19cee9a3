// The hoopstack program: reads the command line, picks a platform and runs the game. The same main
// makes hoopstack_window, which has the window side linked in (app/window_launch.h).
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/command_line.h"
#include "app/headless_run.h"
#include "app/trace_check.h"
#include "app/window_launch.h"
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

bool DisplayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

// Only dump looks at the store, and it changes nothing there: encode and decode need no folder.
int RunSave(const CommandLine& c) {
    if (c.saveArgs.empty() || c.saveArgs[0] != "dump") {
        std::unique_ptr<engine::PreferencesStore> none = engine::OpenMemoryStore();
        return RunSaveCommand(c.saveArgs, *none, std::cout, std::cerr);
    }
    std::filesystem::path dir = engine::ResolveDataDir(c.dataDir);
    if (dir.empty()) {
        std::cerr << "hoopstack: no data folder: give --data-dir DIR\n";
        return EXIT_FAILURE;
    }
    std::string error;
    std::unique_ptr<engine::PreferencesStore> store = engine::OpenFileStoreReadOnly(dir, error);
    if (!store) {
        std::cerr << "hoopstack: save dump: " << error << "\n";
        return EXIT_FAILURE;
    }
    return RunSaveCommand(c.saveArgs, *store, std::cout, std::cerr);
}

// Level lines and the summary that did not reach the standard output (a full disk) fail the run too.
int CheckOutput(int exitCode) {
    std::cout.flush();
    if (std::cout && std::fflush(stdout) == 0) return exitCode;
    std::cerr << "hoopstack: cannot write the standard output\n";
    return exitCode == EXIT_SUCCESS ? EXIT_FAILURE : exitCode;
}

// A headless run ends here, while the game still stands. The trace is closed and checked and the
// output flushed; the store needs nothing, each save went to the disk when it was made. The world,
// the kept scene and the registries are then left to the end of the process instead of being taken
// apart object by object, which costs milliseconds. Builds for leak checkers take everything apart.
int LeaveHeadlessRun(int exitCode) {
    exitCode = CheckOutput(CheckTrace(exitCode));
#if !defined(HOOPSTACK_FULL_TEARDOWN) && !defined(__SANITIZE_ADDRESS__)
    std::_Exit(exitCode);
#endif
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Ok()) return UsageError(parsed.error);
    const CommandLine& c = parsed.options;
    if (c.help) {
        std::cout << UsageText();
        return CheckOutput(EXIT_SUCCESS);
    }
    if (c.save) return RunSave(c);
    if (!c.screenshot.empty()) return RunInWindow(c, argv);
    if (c.watch && !DisplayPresent()) return UsageError("--watch needs a display: it reloads the game in the window");
    // Without a display there is nothing to show: the same game runs headless.
    if (!c.headless && !c.dumpScene && DisplayPresent()) return RunInWindow(c, argv);
    return RunHeadless(c, LeaveHeadlessRun);
}
