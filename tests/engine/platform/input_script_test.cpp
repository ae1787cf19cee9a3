/*
 * Checks how input script text becomes a list of timed events, and which error comes back when it
 * cannot. Parsing judges the text line by line and knows no screen size; whether positions fit a
 * screen is a separate check on the parsed events, which works because each event keeps its line
 * number. Both report failure as false plus a message that starts with the script's name.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/headless.h"

namespace engine {
namespace {

TEST(InputScript, ReadsEventsCommentsAndBlankLines) {
    const char* text =
        "# a drag across the screen\n"
        "\n"
        "0.5 down 540 400   # press\n"
        "  0.75\tmove 560.5 420\r\n"
        "1 up\n"
        "1 down 10 20\n";
    InputScript script;
    std::string error;
    // ASSERT here and on the count below, since the indexing that follows needs four events.
    ASSERT_TRUE(ParseInputScript(text, "drag.txt", script, error)) << error;
    ASSERT_EQ(script.events.size(), 4u);
    EXPECT_EQ(script.events[0].kind, InputEventKind::Down);
    EXPECT_DOUBLE_EQ(script.events[0].time, 0.5);
    EXPECT_EQ(script.events[0].position, (Vector2{540, 400}));
    EXPECT_EQ(script.events[0].line, 3);
    EXPECT_EQ(script.events[1].kind, InputEventKind::Move);
    EXPECT_EQ(script.events[1].position, (Vector2{560.5f, 420}));
    EXPECT_EQ(script.events[2].kind, InputEventKind::Up);
    EXPECT_EQ(script.events[3].line, 6);
}

// Some editors put a byte-order mark first; like a JSON file, the script reads as if it were not there.
TEST(InputScript, AByteOrderMarkAtTheStartIsSkipped) {
    InputScript script;
    std::string error;
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows: "\xBF0" would be read as one escape.
    ASSERT_TRUE(ParseInputScript("\xEF\xBB\xBF" "0.5 down 1 2\n1 up\n", "bom.txt", script, error)) << error;
    ASSERT_EQ(script.events.size(), 2u);
    EXPECT_DOUBLE_EQ(script.events[0].time, 0.5);
}

TEST(InputScript, ABadLineIsAnErrorNamingIt) {
    struct Case {
        const char* text;
        const char* message;  // after "script.txt:<line>: "
        int line;
    };
    const Case cases[] = {
        {"0 down 1 2\nsoon up\n", "bad time \"soon\"", 2},
        {"-1 down 1 2\n", "bad time \"-1\"", 1},
        {"0.5\n", "missing event", 1},
        {"0 tap 1 2\n", "unknown event \"tap\"", 1},
        {"0 down 1\n", "down takes two coordinates", 1},
        {"0 down 1 2 3\n", "down takes two coordinates", 1},
        {"0 move 1 y\n", "bad Y coordinate \"y\"", 1},
        {"0 down -5 2\n", "bad X coordinate \"-5\"", 1},
        {"0 down 1 2\n0.1 up 3 4\n", "up takes no coordinates", 2},
        {"# nothing yet\n0 up\n", "up while the pointer is not down", 2},
        {"0 down 1 2\n1 down 3 4\n", "down while the pointer is already down", 2},
        {"1 down 1 2\n0.5 up\n", "time 0.5 is before the previous event's 1", 2},
        {"0 down 1e999 2\n", "bad X coordinate", 1},
        // A byte-order mark past the start of the file shows as nothing in an editor: it is named.
        {"0 down 1 2\n\xEF\xBB\xBF" "1 up\n", "bad time \"\\ufeff1\" (seconds, 0 or more) (the line holds a byte-order mark, U+FEFF", 2},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "script.txt", script, error)) << c.text;
        // Holds even where earlier lines were good, as in the first case: a failed parse leaves no
        // partial script.
        EXPECT_TRUE(script.events.empty());
        std::string prefix = "script.txt:" + std::to_string(c.line) + ": ";
        // rfind with position 0 matches only at the very start, so the prefix cannot pass by
        // turning up later in the message.
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(InputScript, PositionsMustFitTheScreen) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript("0 down 100 100\n1 move 1080 1921\n", "s.txt", script, error));
    // x = 1080 on a screen 1080 wide passes, so the far edge counts as inside; y = 1921 fits a
    // height of 1930 but not 1920.
    EXPECT_TRUE(CheckInputScriptFits(script, "s.txt", {1080, 1930}, error));
    EXPECT_FALSE(CheckInputScriptFits(script, "s.txt", {1080, 1920}, error));
    EXPECT_EQ(error, "s.txt:2: position 1080 1921 is outside the 1080x1920 screen");
}

TEST(InputScript, AMissingFileIsAnError) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(LoadInputScript("/nonexistent/input.txt", script, error));
    // The text in brackets is the system's own wording for a missing file.
    EXPECT_EQ(error, "/nonexistent/input.txt: cannot be read (No such file or directory)");
}

}  // namespace
}  // namespace engine
