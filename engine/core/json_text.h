// Parsing JSON text files with errors that point at the offending line (scene files, scene lists, animator
// controllers).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/fields.h"

namespace engine::detail {

// False with "<fileName>: line L, column C: malformed JSON: ..." when the text is not JSON, and with
// "... nested deeper than 256 levels" for JSON too deep to load safely.
bool ParseJsonText(std::string_view text, std::string_view fileName, Json& out, std::string& error);

}  // namespace engine::detail
