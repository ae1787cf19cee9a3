/*
 * Plays short input scripts through the headless platform and compares each frame's input, as
 * text, with the expected sequence. Script parses the text, the platform turns due events into the
 * world's input, and RunFrames records that input once a frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/headless.h"
#include "tests/engine/platform/input_snapshot.h"

namespace engine {
namespace {

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value: a
// parse error fails the test, yet the script is still returned.
InputScript Script(const char* text) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, "test", script, error)) << error;
    return script;
}

using test_support::PointerSnapshot;

std::vector<std::string> RunFrames(HeadlessPlatform& platform, World& world, int frames) {
    std::vector<std::string> out;
    for (int i = 0; i < frames; ++i) {
        platform.BeginFrame(world);
        // Taken between BeginFrame and World::Frame, so the text shows what the platform delivered
        // before the world runs.
        out.push_back(PointerSnapshot(world.Input()));
        world.Frame(platform.FrameTime());
    }
    return out;
}

TEST(HeadlessPlatform, DeliversEventsAsPointerAndFirstTouchInTheFrameTheyFallDue) {
    World world;
    // Frame k ends at k/60 s: 1/60 falls due in frame 1, 0.05 (3/60) in frame 3.
    HeadlessPlatform platform({800, 600}, Script("0.0166666666667 down 10 20\n0.05 move 30 40\n0.06 up\n"));
    // The release at 0.06 s is 3.6/60, so it lands in frame 4.
    EXPECT_EQ(RunFrames(platform, world, 6), (std::vector<std::string>{
                                           "DH- 1 Began 10,20",
                                           "-H- 1 Stationary 10,20",
                                           "-H- 1 Moved 30,40",
                                           "--U 1 Ended 30,40",
                                           "--- 0 30,40",
                                           "--- 0 30,40",
                                       }));
    EXPECT_TRUE(world.Input().touchSupported);
    EXPECT_EQ(world.Input().screenSize, (Vector2{800, 600}));
    EXPECT_TRUE(platform.ScriptDone());
    EXPECT_FLOAT_EQ(platform.FrameTime(), 1.0f / 60);
}

TEST(HeadlessPlatform, WithTouchOffOnlyThePointerMoves) {
    World world;
    HeadlessPlatform platform({1080, 1920}, Script("0 down 5 5\n"), false);
    // A touch count of 0 leaves the phase out of the text.
    EXPECT_EQ(RunFrames(platform, world, 1), (std::vector<std::string>{"DH- 0 5,5"}));
    EXPECT_FALSE(world.Input().touchSupported);
}

}  // namespace
}  // namespace engine
