// --max-seconds takes any time above 0 up to its maximum; the run then lasts at least one frame.
#include <string>

#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

// Calls ParseCommandLine directly, without starting the program, and compares whole error strings,
// so a change of wording in the parser has to be matched here.
TEST(MaxSecondsOption, TakesTimesAbove0UpToItsMaximumAndRefusesTheRest) {
    for (const char* accepted : {"1e-8", "0.5", "10000000"}) {
        CommandLineResult r = ParseCommandLine({"--headless", "--max-seconds", accepted});
        EXPECT_TRUE(r.Ok()) << accepted << ": " << r.error;
        EXPECT_EQ(r.options.maxSeconds, std::stod(accepted));
    }
    // 10000000.5 lies just past the maximum, 1e400 overflows a double, and nan compares false with
    // any bound, so a plain range comparison can miss it.
    for (const char* refused : {"0", "-1", "10000000.5", "2e17", "1e300", "inf", "nan", "1e400"}) {
        CommandLineResult r = ParseCommandLine({"--headless", "--max-seconds", refused});
        EXPECT_FALSE(r.Ok()) << refused;
        EXPECT_EQ(r.error, "bad value \"" + std::string(refused) +
                               "\" for --max-seconds (expected a number of seconds above 0, at most 10000000)");
    }
}

TEST(CommandLineErrors, QuoteTheValueEscapedAndShort) {
    CommandLineResult r = ParseCommandLine({"--seed", std::string(10000, '7') + "\x1b[2J"});
    // 10000 sevens plus the four bytes of the escape sequence make 10004; only the first 80 are
    // quoted.
    EXPECT_EQ(r.error, "bad value \"" + std::string(80, '7') + "\"... (10004 bytes) for --seed (expected a whole number "
                       "from 0 to 4294967295)");
    r = ParseCommandLine({"stray\xff"});
    EXPECT_EQ(r.error, "unexpected argument \"stray\\xff\"");
    r = ParseCommandLine({"--\x1b[31mred"});
    EXPECT_EQ(r.error, "unknown option \"--\\x1b[31mred\"");
}

}  // namespace
