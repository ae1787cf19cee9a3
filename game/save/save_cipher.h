// The codec's building blocks with the pass phrase as a parameter: Helper uses them with the game's
// pass phrase, tests and tools with others. The pass phrase is a secret: never log or print it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The environment variable HOOPSTACK_SAVE_PASSPHRASE when set and not empty (to read saves written by
// another build), else the pass phrase the build was configured with.
std::string ResolveSavePassphrase();

std::optional<std::string> EncryptSaveText(std::string_view text, std::string_view passphrase);
std::optional<std::string> DecryptSaveText(std::string_view text, std::string_view passphrase, std::string* error);

// Strict standard Base64: the RFC 4648 alphabet, padding to a multiple of 4, no line breaks or spaces,
// zero bits after the last byte. False (and `out` untouched) for anything else.
bool DecodeBase64Strict(std::string_view text, std::string& out);
std::string EncodeBase64(std::string_view bytes);
