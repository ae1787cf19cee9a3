// Keeps raising the saved level on the real file store until it is killed. Usage: DRIVER <data dir>.
//
// Each line on stdout is a LastLevel value whose save has completed: first the value restored at
// start (the manager saves it straight back), then every new value once its assignment returns.
// Lines are written with write(2), so nothing sits in a buffer when the process dies. Any logged
// error ends the program with status 2 before the value is reported, so a failed save is never
// mistaken for a completed one.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/preferences_store.h"
#include "game/save/save_manager.h"

namespace {

class FailOnError final : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view /*message*/) override {
        // The line itself already went to stderr.
        if (level == engine::LogLevel::Error) std::_Exit(2);
    }
};

void Report(std::int32_t value) {
    const std::string line = std::to_string(value) + "\n";
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (n < 0) std::_Exit(3);
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s <data dir>\n", argc > 0 ? argv[0] : "crash_driver");
        return 64;
    }
    FailOnError failOnError;
    engine::SetPreferences(engine::OpenFileStore(argv[1]));
    engine::World world;
    SaveManager& manager = world.CreateGameObject("Managers").AddComponent<SaveManager>();

    std::int32_t level = manager.GameSaveState.LastLevel();
    Report(level);
    for (;;) {
        ++level;
        manager.GameSaveState.LastLevel(level);
        Report(level);
    }
}
