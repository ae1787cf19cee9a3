/*
 * Holds one process-wide content folder and judges relative names by their text, without touching
 * the disk.
 */
#include "engine/core/content.h"

#include <cstdlib>
#include <utility>

namespace engine {
namespace {

std::filesystem::path& Dir() {
    // Runs once, on first use; an empty variable counts as unset.
    static std::filesystem::path dir = [] {
        const char* env = std::getenv("HOOPSTACK_CONTENT_DIR");
        return std::filesystem::path(env && *env ? env : HOOPSTACK_CONTENT_DIR);
    }();
    return dir;
}

}  // namespace

const std::filesystem::path& ContentDir() { return Dir(); }
void SetContentDir(std::filesystem::path dir) { Dir() = std::move(dir); }

bool StaysInsideFolder(const std::filesystem::path& name) {
    if (name.empty() || name.has_root_path()) return false;
    // Whole parts are compared, so a..b passes but a/../b fails.
    for (const std::filesystem::path& part : name)
        if (part == "..") return false;
    return true;
}

}  // namespace engine
