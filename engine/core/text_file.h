// Reading a whole outside file into memory, never more than the reader allows.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Sizes readers allow, in bytes.
inline constexpr std::size_t kKiB = 1024;
inline constexpr std::size_t kMiB = 1024 * kKiB;

// The file's bytes in `text`; false with an error starting with the file's name when it cannot be
// opened or read ("<file>: cannot be read (<reason>)"), names a folder ("<file>: is a directory"), or
// holds more than `maxBytes` ("<file>: larger than 16 MiB"). A device that never ends (/dev/zero) is
// read only up to the limit.
bool ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text, std::string& error);

// The same for content the game is built from (scenes, controllers): only a regular file is read, and
// opening never waits ("<file>: is a FIFO (named pipe), not a regular file"), so a pipe put in a file's
// place cannot hang the start or a reload.
bool ReadContentFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text, std::string& error);

// "16 MiB", "640 KiB" or "300 bytes", for messages about a limit.
std::string ByteSizeText(std::size_t bytes);

}  // namespace engine
