// Checking UTF-8 in text from outside (file names, scene names, script lines) before it goes into
// JSON or a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The length of the well-formed UTF-8 sequence starting at `at` (1 to 4), or 0 when the byte there
// does not start one: a stray continuation byte, an overlong form, a surrogate, a code point above
// U+10FFFF or a sequence cut short.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);
bool IsValidUtf8(std::string_view text);

// Appends the code point's UTF-8 form (1 to 4 bytes); the caller has checked it is a scalar value.
void AppendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace engine
