// Where the game's data files (scenes, animator controllers) are read from.
#pragma once

#include <filesystem>

namespace engine {

// $HOOPSTACK_CONTENT_DIR when set, else the content folder of the source tree this was built from,
// unless SetContentDir chose another; both of the current world's services.
const std::filesystem::path& ContentDir();
void SetContentDir(std::filesystem::path dir);

// True when `name`, taken relative to a folder, stays inside it: not empty, no root, no "..". Content
// files name each other this way, so that a scene or a scene list cannot point a reader at any other
// file on the machine (or at a device that never ends, such as /dev/zero).
bool StaysInsideFolder(const std::filesystem::path& name);

}  // namespace engine
