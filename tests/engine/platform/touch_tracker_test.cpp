// The browser backend's input rules, fed event by event as a page delivers them between frames.
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/canvas_layout.h"
#include "engine/platform/touch_tracker.h"
#include "tests/engine/platform/input_snapshot.h"

namespace engine {
namespace {

// One frame's input: the pointer snapshot, the first touch's position and "t" when the device counts
// as touch capable.
std::string Snapshot(const InputState& in) {
    std::string s = testing::PointerSnapshot(in);
    if (in.touchCount > 0)
        s += " @" + std::to_string(static_cast<int>(in.firstTouchPosition.x)) + "," +
             std::to_string(static_cast<int>(in.firstTouchPosition.y));
    s += in.touchSupported ? " t" : "";
    return s;
}

// Runs a script of events; '|' ends a frame and takes its snapshot. Events: "t<id>+ x,y" a finger
// comes down, "t<id>~ x,y" moves, "t<id>- x,y" lifts; "m+ x,y", "m~ x,y", "m- x,y" the mouse button
// and pointer; "X" everything let go; "@ms" sets the clock (it otherwise gains 16 ms a frame).
struct Played {
    std::vector<std::string> frames;
    std::int64_t presses = 0;
};

Played Play(const std::string& script) {
    TouchTracker tracker;
    InputState input;
    Played run;
    double now = 0;
    std::istringstream in(script);
    std::string word;
    auto position = [&] {
        std::string xy;
        in >> xy;
        const auto comma = xy.find(',');
        return Vector2{std::stof(xy.substr(0, comma)), std::stof(xy.substr(comma + 1))};
    };
    while (in >> word) {
        if (word == "|") {
            tracker.BeginFrame(input);
            run.frames.push_back(Snapshot(input));
            now += 16;
        } else if (word == "X") {
            tracker.ReleaseAll();
        } else if (word[0] == '@') {
            now = std::stod(word.substr(1));
        } else if (word[0] == 't') {
            const std::int64_t id = std::stoll(word.substr(1, word.size() - 2));
            const Vector2 p = position();
            switch (word.back()) {
                case '+': tracker.TouchStart(id, p, now); break;
                case '~': tracker.TouchMove(id, p, now); break;
                default: tracker.TouchEnd(id, p, now); break;
            }
        } else if (word[0] == 'm') {
            const Vector2 p = position();
            switch (word.back()) {
                case '+': tracker.MouseDown(p, now); break;
                case '~': tracker.MouseMove(p, now); break;
                default: tracker.MouseUp(p, now); break;
            }
        } else {
            ADD_FAILURE() << "unknown event " << word;
        }
    }
    run.presses = tracker.Presses();
    return run;
}

struct InputCase {
    const char* name;
    std::string script;
    std::vector<std::string> frames;
    std::int64_t presses;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class TouchTrackerCases : public ::testing::TestWithParam<InputCase> {};

TEST_P(TouchTrackerCases, GiveTheFramesTheirInput) {
    const InputCase& c = GetParam();
    const Played run = Play(c.script);
    EXPECT_EQ(run.frames, c.frames);
    EXPECT_EQ(run.presses, c.presses);
}

INSTANTIATE_TEST_SUITE_P(
    TouchTracker, TouchTrackerCases,
    ::testing::Values(
        InputCase{"FingerIsPointerAndFirstTouch",
                  "t7+ 10,20 | t7~ 30,40 | | t7- 30,40 | |",
                  {"DH- 1 Began 10,20 @10,20 t", "-H- 1 Moved 30,40 @30,40 t", "-H- 1 Stationary 30,40 @30,40 t",
                   "--U 1 Ended 30,40 @30,40 t", "--- 0 30,40 t"},
                  1},
        // A tap shorter than a frame is still seen down, then up.
        InputCase{"TapWithinOneFrameIsSeenDownThenUp",
                  "t1+ 10,20 t1- 10,20 | | |",
                  {"DH- 1 Began 10,20 @10,20 t", "--U 1 Ended 10,20 @10,20 t", "--- 0 10,20 t"},
                  1},
        // The mouse events a browser makes up for a tap (right after it, at its place) count for nothing.
        InputCase{"MouseEventsFollowingATouchAreTheSameContact",
                  "t1+ 10,20 | t1- 10,20 m~ 10,20 m+ 10,20 | m- 10,20 | |",
                  {"DH- 1 Began 10,20 @10,20 t", "--U 1 Ended 10,20 @10,20 t", "--- 0 10,20 t", "--- 0 10,20 t"},
                  1},
        // ...while a real mouse, later, is the pointer alone, and the device stops counting as touch.
        InputCase{"MouseLongAfterATouchIsThePointer",
                  "t1+ 10,20 | t1- 10,20 | @5000 m~ 50,60 | m+ 50,60 | m~ 70,60 | m- 70,60 |",
                  {"DH- 1 Began 10,20 @10,20 t", "--U 1 Ended 10,20 @10,20 t", "--- 0 50,60 t", "DH- 0 50,60",
                   "-H- 0 70,60", "--U 0 70,60"},
                  2},
        InputCase{"MousePressAndReleaseInOneFrameIsSeenDownThenUp",
                  "m+ 5,5 m- 6,6 | |",
                  {"DH- 0 6,6", "--U 0 6,6"},
                  1},
        // A second finger counts as a touch and nothing else: its lift leaves the first press held.
        InputCase{"SecondFingerNeitherPressesNorEndsTheFirstPress",
                  "t1+ 10,20 | t2+ 90,90 | t2~ 95,95 | t2- 95,95 | t1~ 12,20 | t1- 12,20 |",
                  {"DH- 1 Began 10,20 @10,20 t", "-H- 2 Stationary 10,20 @10,20 t", "-H- 2 Stationary 10,20 @10,20 t",
                   "-H- 1 Stationary 10,20 @10,20 t", "-H- 1 Moved 12,20 @12,20 t", "--U 1 Ended 12,20 @12,20 t"},
                  1},
        // When the first finger lifts first, fingers left behind drive nothing until all are up.
        InputCase{"FingersLeftAfterTheFirstLiftsDriveNothingUntilAllAreUp",
                  "t1+ 10,20 | t2+ 90,90 | t1- 10,20 | | t2~ 80,80 | t2- 80,80 | t3+ 5,5 |",
                  {"DH- 1 Began 10,20 @10,20 t", "-H- 2 Stationary 10,20 @10,20 t", "--U 2 Ended 10,20 @10,20 t",
                   "--- 0 10,20 t", "--- 0 10,20 t", "--- 0 10,20 t", "DH- 1 Began 5,5 @5,5 t"},
                  2},
        // A page hidden mid-press: whatever was held is released in the next frame.
        InputCase{"ReleaseAllEndsAHeldFinger",
                  "t1+ 10,20 t2+ 30,30 | X | | t3+ 40,40 |",
                  {"DH- 2 Began 10,20 @10,20 t", "--U 1 Ended 10,20 @10,20 t", "--- 0 10,20 t", "DH- 1 Began 40,40 @40,40 t"},
                  2}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

struct LayoutCase {
    float windowWidth, windowHeight, dpr;
    CanvasLayout expected;
};

TEST(CanvasLayout, FillsPortraitWindowsAndLetterboxesWiderOnesInDevicePixels) {
    const std::vector<LayoutCase> cases = {
        {390, 844, 2, {0, 0, 390, 844, 780, 1688}},            // a phone: the whole screen
        {412, 915, 2.625f, {0, 0, 412, 915, 1082, 2402}},      // a fractional ratio rounds to whole pixels
        {1000, 800, 2, {275, 0, 450, 800, 900, 1600}},         // landscape: 9:16 in the middle
        {1920, 1080, 1, {656, 0, 607.5f, 1080, 608, 1080}},
        {0, 0, 0, {0, 0, 1, 1, 1, 1}},                          // a window not laid out yet
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        const CanvasLayout layout = FitCanvas(c.windowWidth, c.windowHeight, c.dpr, 9.0f / 16.0f);
        EXPECT_EQ(layout, c.expected) << layout.left << " " << layout.top << " " << layout.width << " "
                                      << layout.height << " " << layout.pixelWidth << " " << layout.pixelHeight;
    }
}

TEST(CanvasLayout, WindowPointsBecomeDrawingBufferPixelsFromTheBottomLeft) {
    const CanvasLayout layout = FitCanvas(1000, 800, 2, 9.0f / 16.0f);
    EXPECT_EQ(layout.ToPixels(275, 0), (Vector2{0, 1600}));       // the canvas's top-left corner
    EXPECT_EQ(layout.ToPixels(725, 800), (Vector2{900, 0}));      // its bottom-right corner
    EXPECT_EQ(layout.ToPixels(500, 400), (Vector2{450, 800}));    // the middle
    EXPECT_EQ(layout.ToPixels(0, 0).x, -550);                     // the black bar left of it
}

}  // namespace
}  // namespace engine
