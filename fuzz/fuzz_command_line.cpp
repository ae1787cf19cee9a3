// The hoopstack command line as the parser reads it. Input: the arguments after the program name,
// each ended by a NUL byte (as argv holds them; a last one may go without).
//
// Checks beyond "no crash": an accepted command line holds only values its options allow and no
// combination the usage forbids.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz/fuzz_check.h"

namespace {

void CheckAccepted(const CommandLine& c) {
    FUZZ_CHECK(!c.skill || (*c.skill >= 0 && *c.skill <= 1), "skill in 0..1");
    FUZZ_CHECK(!c.levels || *c.levels >= 1, "levels 1 or more");
    FUZZ_CHECK(!c.frames || *c.frames >= 1, "frames 1 or more");
    FUZZ_CHECK(!c.maxSeconds || (std::isfinite(*c.maxSeconds) && *c.maxSeconds > 0 && *c.maxSeconds <= 1e7),
               "max seconds above 0, at most 1e7");
    FUZZ_CHECK(c.screen.width >= 1 && c.screen.height >= 1 && c.screen.width <= 16384 && c.screen.height <= 16384,
               "a screen size in range");
    FUZZ_CHECK(!c.dataDir || !c.dataDir->empty(), "a data folder has a name");
    if (c.save) {
        for (const std::string& arg : c.saveArgs)
            FUZZ_CHECK(arg != "--data-dir" && arg.rfind("--data-dir=", 0) != 0, "the data folder is taken out");
        return;
    }
    if (c.help) return;
    FUZZ_CHECK(!c.skill || c.autoplay, "--skill needs --autoplay");
    FUZZ_CHECK(!(c.autoplay && !c.script.empty()), "--autoplay and --script exclude each other");
    FUZZ_CHECK(!c.frames || !c.screenshot.empty(), "--frames needs --screenshot");
    FUZZ_CHECK(c.screenshot.empty() || !c.headless, "--screenshot excludes --headless");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(std::move(current));
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(std::move(current));

    const CommandLineResult result = ParseCommandLine(args);
    if (result.Ok()) CheckAccepted(result.options);
    else FUZZ_CHECK(IsOneShortLine(result.error), "the error is one short line of UTF-8");
    return 0;
}
