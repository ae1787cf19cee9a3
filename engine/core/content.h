// Where the game's data files (scenes, animator controllers) are read from.
#pragma once

#include <filesystem>

namespace engine {

// $HOOPSTACK_CONTENT_DIR when set, else the content folder of the source tree this was built from,
// unless SetContentDir chose another.
const std::filesystem::path& ContentDir();
void SetContentDir(std::filesystem::path dir);

}  // namespace engine
