/*
 * Turns outside text into a line fit for a message: Quoted walks it one UTF-8 sequence at a time,
 * copying, escaping or stopping at the limit, and NameForMessage returns a name untouched unless
 * something in it would need that treatment.
 */
#include "engine/core/quote.h"

#include <cstdio>

#include "engine/core/utf8.h"

namespace engine {

std::string Quoted(std::string_view text, std::size_t maxBytes) {
    std::string out = "\"";
    std::size_t i = 0;
    // The limit counts input bytes, not output: 80 newlines give 160 characters between the
    // quotes.
    while (i < text.size() && i < maxBytes) {
        const char c = text[i];
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length > 1) {
            if (i + length > maxBytes) break;  // a character is kept whole or not at all
            out.append(text.substr(i, length));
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
            // Through unsigned char first, so that a negative char prints as \xff and is not
            // widened to ffffffff.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        } else {
            out.push_back(c);
        }
        ++i;
    }
    out.push_back('"');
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
