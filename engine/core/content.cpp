/*
 * Keeps the content folder as a part of the current world's services, and checks names by their
 * text alone, without looking at the disk.
 */
#include "engine/core/content.h"

#include <cstdlib>
#include <utility>

#include "engine/core/services.h"

namespace engine {
namespace {

struct ContentFolder final : Services::Part {
    std::filesystem::path dir = [] {
        const char* env = std::getenv("HOOPSTACK_CONTENT_DIR");
        // A variable that is set but empty counts as unset, so the built-in folder is used.
        return std::filesystem::path(env && *env ? env : HOOPSTACK_CONTENT_DIR);
    }();
};

}  // namespace

const std::filesystem::path& ContentDir() { return Services::Current().Of<ContentFolder>().dir; }
void SetContentDir(std::filesystem::path dir) { Services::Current().Of<ContentFolder>().dir = std::move(dir); }

bool StaysInsideFolder(const std::filesystem::path& name) {
    if (name.empty() || name.has_root_path()) return false;
    for (const std::filesystem::path& part : name)
        if (part == "..") return false;
    return true;
}

}  // namespace engine
