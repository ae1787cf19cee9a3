/*
 * Reads a whole file into a string and parses JSON text, turning a failure into one message that
 * starts with the file name.
 */
#include "engine/scene/json_text.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine::detail {

bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = file.string() + ": cannot be read";
        return false;
    }
    text = std::move(buffer).str();
    return true;
}

bool ParseJsonText(std::string_view text, std::string_view fileName, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        // The library counts bytes from 1; the error sits at the last byte it read.
        std::size_t end = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
        std::size_t lineStart = text.rfind('\n', end == 0 ? 0 : end - 1);
        std::size_t column = lineStart == std::string_view::npos || end == 0 ? end + 1 : end - lineStart;
        // Keep the library's description, without its own id and position prefix.
        std::string what = e.what();
        std::size_t at = what.find("column ");
        std::size_t colon = at == std::string::npos ? std::string::npos : what.find(": ", at);
        std::string description = colon == std::string::npos ? what : what.substr(colon + 2);
        error = std::string(fileName) + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                ": malformed JSON: " + description;
        return false;
    }
}

}  // namespace engine::detail
