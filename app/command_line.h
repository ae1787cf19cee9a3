// The hoopstack command line:
//
//   hoopstack                                   play in a window; without a display, headless
//   hoopstack --headless [--autoplay [--skill S] | --script FILE] [--levels N]
//             [--seed N] [--trace FILE] [--data-dir DIR] [--max-seconds T] [--screen WxH] [--daily YYYY-MM-DD]
//   hoopstack --screenshot FILE [--frames N] [--script FILE]
//   hoopstack --watch                           play in a window, reloading the scene when content changes
//   hoopstack save dump|encode JSON|decode TEXT [--data-dir DIR]
//
// Values follow their option as the next argument or after '=' (--seed=7).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/calendar_date.h"

struct ScreenSize {
    int width = 1080;
    int height = 1920;
};

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool autoplay = false;
    std::optional<float> skill;  // 0..1
    bool autoplayBuys = false;   // the computer player buys looks in the locker
    std::string script;
    std::optional<int> levels;
    std::optional<std::uint32_t> seed;
    std::string trace;
    std::optional<std::string> dataDir;
    std::optional<double> maxSeconds;
    ScreenSize screen;
    std::string screenshot;
    std::optional<int> frames;
    bool dumpScene = false;  // print the first scene as loaded, then exit
    bool watch = false;      // restart the scene when a file under the content folder changes
    // Play that date's daily level, the game's day being that date.
    std::optional<engine::CalendarDate> daily;

    bool save = false;
    std::vector<std::string> saveArgs;  // what follows "save", without --data-dir
};

// Exit code for a command line that cannot be run: unknown option, bad value, missing feature.
inline constexpr int kExitUsage = 2;

struct CommandLineResult {
    CommandLine options;
    std::string error;  // names the option and the value at fault

    bool Ok() const { return error.empty(); }
};

// `args` are the arguments after the program name.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();
