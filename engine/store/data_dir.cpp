/*
 * Picks the folder for saved preferences from the first source that gives one, without creating or
 * checking it.
 */
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/store/preferences_store.h"

namespace engine {
namespace {

// A variable set to nothing counts as unset, so the search moves on to the next source.
std::optional<std::string> NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

}  // namespace

std::filesystem::path ResolveDataDir(std::optional<std::string> cliDir) {
    if (cliDir && !cliDir->empty()) return std::filesystem::path(*cliDir);
    // Used exactly as given, even when relative; no "hoopstack" is appended.
    if (auto dir = NonEmptyEnv("HOOPSTACK_DATA_DIR")) return std::filesystem::path(*dir);
    // A relative XDG_DATA_HOME is invalid by the XDG rules and falls through to the default.
    if (auto xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "hoopstack";
    }
    if (auto home = NonEmptyEnv("HOME")) return std::filesystem::path(*home) / ".local" / "share" / "hoopstack";
    LogError("no data directory: pass --data-dir or set HOOPSTACK_DATA_DIR, XDG_DATA_HOME or HOME");
    // OpenFileStore takes the empty path as blocked: values stay in memory and each Save fails.
    return {};
}

}  // namespace engine
