#include "engine/core/json_text.h"

#include <algorithm>

#include "engine/core/quote.h"

#include <nlohmann/json.hpp>

namespace engine::detail {

namespace {

// Deeper nesting is refused: loading walks scene objects recursively, and copying or dumping a JSON
// value recurses too, so a file of a million '[' would end the program on its stack. The game's
// scenes nest 17 deep.
constexpr std::size_t kMaxNesting = 256;

// "line L, column C" of the byte at `offset`.
std::string Position(std::string_view text, std::size_t offset) {
    std::size_t end = std::min(offset, text.size());
    std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    std::size_t lineStart = text.rfind('\n', end == 0 ? 0 : end - 1);
    std::size_t column = lineStart == std::string_view::npos || end == 0 ? end + 1 : end - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the bracket that opens one level too many in valid JSON text, or npos.
std::size_t TooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The library quotes the text it stopped at ("last read: '...'", "number overflow parsing '...'") as
// it was, which may be megabytes, or bytes that are not UTF-8. The token runs from the marker to the
// quote that closes it, which is the last one before the library's own ending ("; expected" and one of
// its fixed token names): searching for that ending from the start would find one inside the token.
std::string RequoteToken(const std::string& description, std::string_view marker) {
    const std::size_t at = description.find(marker);
    if (at == std::string::npos) return description;
    const std::size_t start = at + marker.size();
    static constexpr std::string_view kExpected[] = {
        "'[', '{', or a literal", "<uninitialized>", "true literal", "false literal", "null literal", "string literal",
        "number literal", "'['", "'{'", "']'", "'}'", "':'", "','", "<parse error>", "end of input", "unknown token"};
    const std::string_view text = description;
    std::size_t end = text.size();  // no closing quote: the rest is the token
    std::string_view ending;
    for (std::string_view name : kExpected) {
        const std::string tail = std::string("'; expected ").append(name);
        if (text.size() >= start + tail.size() && text.ends_with(tail)) {
            end = text.size() - tail.size();
            ending = text.substr(end + 1);
            break;
        }
    }
    if (ending.empty() && text.size() > start && text.back() == '\'') end = text.size() - 1;
    std::string out(text.substr(0, start - 1));
    out += Quoted(text.substr(start, end - start));
    out += ending;
    return out;
}

}  // namespace

bool ParseJsonText(std::string_view text, std::string_view fileName, Json& out, std::string& error) {
    try {
        Json parsed = Json::parse(text);
        if (std::size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
            error = std::string(fileName) + ": " + Position(text, deep) + ": nested deeper than " +
                    std::to_string(kMaxNesting) + " levels";
            return false;
        }
        out = std::move(parsed);
        return true;
    } catch (const Json::parse_error& e) {
        // The library counts bytes from 1; the error sits at the last byte it read.
        const std::size_t end = e.byte == 0 ? 0 : e.byte - 1;
        // Keep the library's description, without its own id and position prefix.
        std::string what = e.what();
        std::size_t at = what.find("column ");
        std::size_t colon = at == std::string::npos ? std::string::npos : what.find(": ", at);
        std::string description = colon == std::string::npos ? what : what.substr(colon + 2);
        error = std::string(fileName) + ": " + Position(text, end) + ": malformed JSON: " + RequoteToken(description, "last read: '");
        return false;
    } catch (const Json::out_of_range& e) {
        // A number too large for a double ("1e400"); the library gives no position, but names the number.
        std::string what = e.what();
        std::size_t prefix = what.find("] ");
        error = std::string(fileName) + ": malformed JSON: " +
                RequoteToken(prefix == std::string::npos ? what : what.substr(prefix + 2), "parsing '");
        return false;
    }
}

}  // namespace engine::detail
