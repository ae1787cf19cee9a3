/*
 * Feeds argument lists straight to ParseCommandLine, without a program name in front, and checks
 * the CommandLineResult that comes back: Ok() with the options filled in, or an error text. The
 * first tests cover accepted lists, the "save" form and help; the last runs a table of refused
 * lists. No state passes from one parse to the next, so a test can reuse its result variable for
 * several lists.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

// The two forms are a value in the next argument (--script in.txt) and a value after an equals
// sign (--seed=42); the first list mixes them.
TEST(CommandLine, ReadsEveryOptionInBothForms) {
    CommandLineResult r = ParseCommandLine({"--headless", "--script", "in.txt", "--seed=42", "--trace", "out.jsonl",
                                            "--data-dir", "/tmp/d", "--max-seconds", "2.5", "--screen=720x1280"});
    ASSERT_TRUE(r.Ok()) << r.error;
    const CommandLine& c = r.options;
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.script, "in.txt");
    EXPECT_EQ(c.seed, 42u);
    EXPECT_EQ(c.trace, "out.jsonl");
    EXPECT_EQ(c.dataDir, "/tmp/d");
    // 2.5 has an exact binary form, so plain equality holds here.
    EXPECT_EQ(c.maxSeconds, 2.5);
    EXPECT_EQ(c.screen.width, 720);
    EXPECT_EQ(c.screen.height, 1280);

    r = ParseCommandLine({"--headless", "--autoplay", "--skill", "0.25", "--levels", "3"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_TRUE(r.options.autoplay);
    // The dereference is valid because this list gives --skill.
    EXPECT_FLOAT_EQ(*r.options.skill, 0.25f);
    EXPECT_EQ(r.options.levels, 3);
    // Autoplay alone leaves buying off; only the extra option in the next list turns it on.
    EXPECT_FALSE(r.options.autoplayBuys);
    r = ParseCommandLine({"--headless", "--autoplay", "--autoplay-buys"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_TRUE(r.options.autoplayBuys);

    // --frames is accepted because --screenshot stands beside it; the table below refuses it
    // alone.
    r = ParseCommandLine({"--screenshot", "shot.png", "--frames", "10"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.options.screenshot, "shot.png");
    EXPECT_EQ(r.options.frames, 10);

    r = ParseCommandLine({"--watch", "--autoplay", "--data-dir", "d"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_TRUE(r.options.watch);

    // An empty list is valid and shows the defaults, among them a 1080x1920 screen.
    r = ParseCommandLine({});
    ASSERT_TRUE(r.Ok());
    EXPECT_FALSE(r.options.watch);
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.screen.width, 1080);
    EXPECT_EQ(r.options.screen.height, 1920);
    EXPECT_FALSE(r.options.seed);
}

// A leading "save" changes how the rest is read: the words after it go to saveArgs in order,
// except --data-dir and its value, which are lifted out into dataDir.
TEST(CommandLine, SaveTakesItsOwnArgumentsAndTheDataFolder) {
    CommandLineResult r = ParseCommandLine({"save", "encode", "{\"a\":1}", "--data-dir", "/tmp/x"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_TRUE(r.options.save);
    EXPECT_EQ(r.options.saveArgs, (std::vector<std::string>{"encode", "{\"a\":1}"}));
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    // Options of the game mean nothing to save: they pass through for it to refuse.
    r = ParseCommandLine({"save", "dump", "--seed", "1"});
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.options.saveArgs, (std::vector<std::string>{"dump", "--seed", "1"}));
}

// Without --help the same list fails with "--skill needs --autoplay"; asking for help suppresses
// that check.
TEST(CommandLine, HelpWinsOverMissingCombinations) {
    CommandLineResult r = ParseCommandLine({"--skill", "0.5", "--help"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_TRUE(r.options.help);
    EXPECT_TRUE(ParseCommandLine({"-h"}).options.help);
}

TEST(CommandLine, RejectsUnknownOptionsAndBadValuesNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Rows that test a bad --skill or --frames value also give the option it depends on, so a
    // missing combination cannot be the error reported. 4294967296 is 2^32, one more than a 32-bit
    // unsigned number holds. "nan" needs its own row because each ordered comparison with it is
    // false, so a check for "below 0 or above 1" would let it through.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--seed=1", "--sed", "2"}, "unknown option --sed"},
        {{"play"}, "unexpected argument \"play\""},
        {{"--headless", "save"}, "save must come first"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "bad value \"-1\" for --seed"},
        {{"--seed", "4294967296"}, "bad value \"4294967296\" for --seed"},
        {{"--seed", "12abc"}, "bad value \"12abc\" for --seed"},
        {{"--skill", "1.5", "--autoplay"}, "bad value \"1.5\" for --skill"},
        {{"--skill", "nan", "--autoplay"}, "bad value \"nan\" for --skill"},
        {{"--levels", "0"}, "bad value \"0\" for --levels"},
        {{"--max-seconds", "0"}, "bad value \"0\" for --max-seconds"},
        {{"--max-seconds", "inf"}, "bad value \"inf\" for --max-seconds"},
        {{"--screen", "1080"}, "bad value \"1080\" for --screen"},
        {{"--screen", "0x100"}, "bad value \"0x100\" for --screen"},
        {{"--screen", "100x100x3"}, "bad value \"100x100x3\" for --screen"},
        {{"--frames", "-3", "--screenshot", "a.png"}, "bad value \"-3\" for --frames"},
        {{"--trace="}, "bad value \"\" for --trace"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--seed", "1", "--seed", "2"}, "--seed given twice"},
        {{"--skill", "0.5"}, "--skill needs --autoplay"},
        {{"--headless", "--autoplay-buys"}, "--autoplay-buys needs --autoplay"},
        {{"--autoplay", "--script", "a.txt"}, "--autoplay and --script cannot be combined"},
        {{"--frames", "5"}, "--frames needs --screenshot"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot cannot be combined with --headless"},
        {{"--watch", "--headless"}, "--watch needs the window"},
        {{"--watch", "--screenshot", "a.png"}, "--watch needs the window"},
        {{"--dump-scene", "--watch"}, "--watch needs the window"},
        {{"save", "dump", "--data-dir"}, "--data-dir needs a value"},
        {{"save", "dump", "--data-dir", "a", "--data-dir=b"}, "--data-dir given twice"},
    };
    for (const Case& c : cases) {
        CommandLineResult r = ParseCommandLine(c.args);
        // Each row holds at least one argument, which front() relies on.
        EXPECT_FALSE(r.Ok()) << c.args.front();
        // The expected text may sit anywhere in the error, so wording around it can change.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error;
    }
}

}  // namespace
