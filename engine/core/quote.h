// Outside text quoted in an error message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Enough of a token or a name to recognise it.
inline constexpr std::size_t kQuotedBytes = 80;

// `text` in double quotes, with quotes, backslashes, control characters and bytes that are not UTF-8
// escaped (\", \\, \n, \x01, \xff), characters that show nothing written as their code (a byte-order
// mark as \ufeff, a direction override as \u202e), cut after `maxBytes` of it with "..." and its full length, so that
// a message stays one readable line of valid UTF-8 whatever the input: "abc...def" becomes
// "abc"... (5000000 bytes).
std::string Quoted(std::string_view text, std::size_t maxBytes = kQuotedBytes);

// A name from a file (a field path) shown without quotes: as it is when it is short and plain text,
// else Quoted.
std::string NameForMessage(std::string_view name);

}  // namespace engine
