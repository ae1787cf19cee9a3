// Runs the real hoopstack program as a user would.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test works through the inherited folder `dir` and its Write and Read helpers, and judges
// the program by its Outcome: the exit code, with standard output and standard error kept apart.
class ProgramTest : public test_support::ProgramFolderTest {
protected:
    using Outcome = test_support::ProgramOutcome;

    // The data folder of the machine running the tests stays out of it.
    Outcome Run(const std::vector<std::string>& args, const std::string& contentDir = "") {
        return ExecInFolder(args, contentDir);
    }

};

TEST_F(ProgramTest, WithoutArgumentsTheGamePlaysThreeLevelsHeadlessAndSaysWhatItDid) {
    Outcome o = Run({});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // rfind with position 0 can match only at the very start, so this demands that the output
    // begins with level 1. The leading line breaks in the next two checks tie levels 2 and 3 to
    // the start of a line.
    EXPECT_EQ(o.out.rfind("level 1: ", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("\nlevel 2: "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\nlevel 3: "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(", Won in "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("headless: "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("; 3 of 3 levels won"), std::string::npos) << o.out;
}

TEST_F(ProgramTest, HeadlessWithoutInputRunsTheFirstSceneForFiveSeconds) {
    Outcome o = Run({"--headless"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // 300 frames over 5 seconds means a fixed step of 60 frames per simulated second.
    EXPECT_NE(o.out.find("headless: 300 frames, 5.000 simulated seconds"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(" objects"), std::string::npos) << o.out;
}

// Exit code 2 marks a command line that is refused; a run that fails for another reason, such as a
// bad script file, ends with 1.
TEST_F(ProgramTest, UsageErrorsExitWithTwoAndNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The last row is about the surroundings, not the syntax: the parser knows --watch, but the
    // program finds no display and answers with the same code 2.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--headless", "--seed", "x"}, "bad value \"x\" for --seed"},
        {{"--screen", "10by10"}, "bad value \"10by10\" for --screen"},
        {{"--headless", "--skill", "0.5"}, "--skill needs --autoplay"},
        {{"--watch"}, "--watch needs a display"},
    };
    for (const Case& c : cases) {
        Outcome o = Run(c.args);
        EXPECT_EQ(o.exitCode, 2) << c.args.front();
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        // The complaint belongs on standard error alone, so whatever reads the output gets
        // nothing.
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
}

TEST_F(ProgramTest, HelpListsTheOptions) {
    Outcome o = Run({"--help"});
    EXPECT_EQ(o.exitCode, 0);
    for (const char* option :
         {"--headless", "--script", "--seed", "--trace", "--data-dir", "--max-seconds", "--screen", "--watch"})
        EXPECT_NE(o.out.find(option), std::string::npos) << option;
}

TEST_F(ProgramTest, AStandardOutputThatCannotBeWrittenFailsTheRun) {
    // The shell's last redirection of the standard output wins: the program writes to a full disk.
    const auto toFullDisk = [](std::string command) { return command + " >/dev/full"; };
    // Exec is called directly because Run has no way to wrap the command, so the data folder has
    // to be set here to keep the machine's own out.
    const std::string data = "HOOPSTACK_DATA_DIR='" + (dir / "data").string() + "'";
    // One run simulates and the other only prints the scene, so both ways of producing output are
    // covered. The first list spells out std::vector so that the braced range has an element type
    // to deduce; the second converts to it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--max-seconds", "0.5"}, {"--headless", "--dump-scene"}}) {
        const Outcome o = Exec(args, data, toFullDisk);
        EXPECT_EQ(o.exitCode, 1) << args.back();
        EXPECT_NE(o.err.find("hoopstack: cannot write the standard output\n"), std::string::npos) << o.err;
    }
}

TEST_F(ProgramTest, ABadScriptLineStopsTheRunNamingTheLine) {
    fs::path script = Write("input.txt", "0 down 10 10\n0.5 drag 20 20\n");
    Outcome o = Run({"--headless", "--script", script.string()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find(script.string() + ":2: unknown event \"drag\""), std::string::npos) << o.err;
}

// Three buttons without handlers: each logs a warning when first clicked, and the log goes to the
// trace, so the trace follows the script through input, the UI phase and the log.
constexpr const char* kButtonsScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Low", "transform": {"position": [0, -600, 0]},
     "components": [{"type": "UIElement", "_size": [300, 200]}, {"type": "Button", "_onClick": "Low.Press"}]},
    {"name": "Mid", "components": [{"type": "UIElement", "_size": [300, 200]}, {"type": "Button", "_onClick": "Mid.Press"}]},
    {"name": "High", "transform": {"position": [0, 600, 0]},
     "components": [{"type": "UIElement", "_size": [300, 200]}, {"type": "Button", "_onClick": "High.Press"}]}]}]})";

TEST_F(ProgramTest, TheSameSceneScriptAndSeedGiveTheSameTrace) {
    Write("content/scenes.json", R"({"scenes": [{"index": 0, "name": "Buttons", "file": "scenes/buttons.json"}]})");
    Write("content/scenes/buttons.json", kButtonsScene);
    // Runs the program once and returns the bytes of its trace. Each name gets its own script and
    // trace file, so no run overwrites or reads what another left. Seed and content stay the same,
    // which leaves the script as the only difference. The 2 simulated seconds outlast the last
    // event, at 1.6.
    auto traceOf = [&](const std::string& name, const std::string& script) {
        fs::path scriptFile = Write(name + ".txt", script);
        fs::path trace = dir / (name + ".jsonl");
        Outcome o = Run({"--headless", "--script", scriptFile.string(), "--seed", "7", "--max-seconds", "2", "--trace",
                         trace.string()},
                        (dir / "content").string());
        EXPECT_EQ(o.exitCode, 0) << o.err;
        return Read(trace);
    };
    // On the default 1080x1920 screen 540, 960 is the centre, and y 360 and 1560 lie 600 to either
    // side, matching the -600 and 600 of the outer buttons. The middle press moves by 20 in each
    // direction before release, well inside a 300x200 button.
    const std::string taps = "0.2 down 540 360\n0.3 up\n0.7 down 540 960\n0.8 move 560 980\n0.9 up\n1.5 down 540 1560\n1.6 up\n";
    std::string first = traceOf("first", taps);
    EXPECT_EQ(traceOf("second", taps), first);
    // One line for each button's first click, and nothing else in the trace.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 3) << first;
    EXPECT_NE(first.find("Low.Press"), std::string::npos) << first;
    EXPECT_NE(first.find("High.Press"), std::string::npos) << first;
    // This script presses the same point as the first tap, but at 0.5 instead of 0.2. Its whole
    // trace is compared with the first line of the earlier one, line break included, so the two
    // would be equal if time left no mark.
    EXPECT_NE(traceOf("later", "0.5 down 540 360\n0.6 up\n"), first.substr(0, first.find('\n') + 1))
        << "the trace must follow the script's timing";
}

TEST_F(ProgramTest, DumpScenePrintsTheLoadedScene) {
    Outcome o = Run({"--dump-scene"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // The scene starts at the first byte, so no log text may come before it on standard output.
    EXPECT_EQ(o.out.rfind("{", 0), 0u);
    EXPECT_NE(o.out.find("\"objects\""), std::string::npos);
    EXPECT_NE(o.out.find("\"components\""), std::string::npos);
}

}  // namespace
