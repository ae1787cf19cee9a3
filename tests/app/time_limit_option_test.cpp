// --max-seconds takes any time above 0 up to its maximum; the run then lasts at least one frame. A time
// out of range ends the real program with a usage error naming it.
#include <string>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "engine/core/utf8.h"
#include "tests/support/program_folder.h"

namespace {

// Checks the time limit at two levels: ParseCommandLine called directly for its result and error
// text, then the real program run through the fixture for its exit code and output. The plain TEST
// below needs only the parser, so it starts no process.
class MaxSecondsOption : public test_support::ProgramFolderTest {};

TEST_F(MaxSecondsOption, TakesTimesAbove0UpToItsMaximumAndRefusesTheRest) {
    for (const char* accepted : {"1e-8", "0.5", "10000000"}) {
        CommandLineResult r = ParseCommandLine({"--headless", "--max-seconds", accepted});
        EXPECT_TRUE(r.Ok()) << accepted << ": " << r.error;
        // Exact equality holds only if the parser rounds the text to the same double as std::stod.
        EXPECT_EQ(r.options.maxSeconds, std::stod(accepted));
    }
    const test_support::ProgramOutcome tiny = ExecInFolder({"--headless", "--max-seconds", "1e-8"});
    EXPECT_EQ(tiny.exitCode, 0) << tiny.err;
    // One whole frame is simulated although 1e-8 is far shorter, so the time reported exceeds the
    // time asked for.
    EXPECT_NE(tiny.out.find("headless: 1 frames, 0.017 simulated seconds"), std::string::npos) << tiny.out;

    // 10000000.5 is exactly representable as a double, so it tests just past the maximum; 1e400
    // overflows a double.
    for (const char* refused : {"0", "-1", "10000000.5", "2e17", "1e300", "inf", "nan", "1e400"}) {
        const std::string message = "bad value \"" + std::string(refused) +
                                    "\" for --max-seconds (expected a number of seconds above 0, at most 10000000)";
        CommandLineResult r = ParseCommandLine({"--headless", "--max-seconds", refused});
        EXPECT_FALSE(r.Ok()) << refused;
        EXPECT_EQ(r.error, message);
        const test_support::ProgramOutcome o = ExecInFolder({"--headless", "--max-seconds", refused});
        EXPECT_EQ(o.exitCode, 2) << refused;
        EXPECT_NE(o.err.find(message), std::string::npos) << o.err.substr(0, 500);
        EXPECT_LT(o.err.size(), 2000u) << "no input is echoed whole";
        EXPECT_TRUE(engine::IsValidUtf8(o.err)) << o.err.substr(0, 500);
    }
}

TEST(CommandLineErrors, QuoteTheValueEscapedAndShort) {
    CommandLineResult r = ParseCommandLine({"--seed", std::string(10000, '7') + "\x1b[2J"});
    // 10000 sevens plus the 4 bytes of the escape sequence give 10004; only the first 80 are
    // quoted.
    EXPECT_EQ(r.error, "bad value \"" + std::string(80, '7') + "\"... (10004 bytes) for --seed (expected a whole number "
                       "from 0 to 4294967295)");
    // A lone 0xff byte is not valid UTF-8, so it must appear as the four characters \xff.
    r = ParseCommandLine({"stray\xff"});
    EXPECT_EQ(r.error, "unexpected argument \"stray\\xff\"");
    r = ParseCommandLine({"--\x1b[31mred"});
    EXPECT_EQ(r.error, "unknown option \"--\\x1b[31mred\"");
}

}  // namespace
