/*
 * Turns outside text into something printable within one line of a message. Quoted walks the input
 * one UTF-8 sequence at a time, copying what is visible and escaping the rest, and NameForMessage
 * falls back to it whenever a name is too long or not plain.
 */
#include "engine/core/quote.h"

#include <cstdint>
#include <cstdio>

#include "engine/core/utf8.h"

namespace engine {

namespace {

// Joins the payload bits of a sequence of 2, 3 or 4 bytes; any other length would be read as 4, so
// callers rule out 0 and 1 first. The bytes EF BB BF give 0xF000 | 0xEC0 | 0x3F = 0xFEFF.
std::uint32_t CodePointAt(std::string_view text, std::size_t at, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + i])); };
    if (length == 2) return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    if (length == 3) return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

// Characters that show nothing, or turn the text around them, in a terminal or a message band: the C1
// controls, zero-width and direction marks, the line and paragraph separators, and the byte-order mark.
bool IsInvisible(std::uint32_t code) {
    return (code >= 0x80 && code <= 0x9F) || code == 0xAD || (code >= 0x200B && code <= 0x200F) ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2060 && code <= 0x2069) || code == 0xFEFF ||
           (code >= 0xFFF9 && code <= 0xFFFB);
}

}  // namespace

std::string Quoted(std::string_view text, std::size_t maxBytes) {
    std::string out = "\"";
    std::size_t i = 0;
    // The limit counts bytes of input, not of output: escapes can make the result several times
    // longer than maxBytes.
    while (i < text.size() && i < maxBytes) {
        const char c = text[i];
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length > 1) {
            // Leaving i at the start of the character that did not fit is what makes the length
            // note appear below.
            if (i + length > maxBytes) break;  // a character is kept whole or not at all
            if (const std::uint32_t code = CodePointAt(text, i, length); IsInvisible(code)) {
                // The largest code IsInvisible accepts is 0xFFFB, so four hex digits are enough
                // and the escape takes 7 bytes with its terminator.
                char escaped[12];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
                out += escaped;
            } else {
                out.append(text.substr(i, length));
            }
            i += length;
            continue;
        }
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (length == 0 || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        } else {
            out.push_back(c);
        }
        ++i;
    }
    out.push_back('"');
    // True only when the loop stopped at the limit. The note stands outside the closing quote, so
    // it can't be mistaken for part of the text.
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string NameForMessage(std::string_view name) {
    if (name.size() > kQuotedBytes || !IsValidUtf8(name)) return Quoted(name);
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '"' || c == '\\') return Quoted(name);
    return std::string(name);
}

}  // namespace engine
