// The input rules, one table of cases, each played through every backend's event feed: the headless
// platform's input script, SDL events built by hand through the SDL window's translation, and the page's
// Emscripten events through the browser's. All of them end in the one input accumulator, so every case
// must give the same frames on each (a case a script cannot say is played on the other two).
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/canvas_layout.h"
#include "engine/platform/headless.h"
#include "engine/platform/input_accumulator.h"
#include "engine/platform/sdl_input.h"
#include "tests/engine/platform/input_snapshot.h"
#if HOOPSTACK_WEB_FEED
#include "engine/platform/web_input.h"
#endif

namespace engine {
namespace {

// One frame's input: the pointer snapshot, the first touch's position and "t" when the device counts
// as touch capable.
std::string Snapshot(const InputState& in) {
    std::string s = test_support::PointerSnapshot(in);
    if (in.touchCount > 0)
        s += " @" + std::to_string(std::lround(in.firstTouchPosition.x)) + "," +
             std::to_string(std::lround(in.firstTouchPosition.y));
    s += in.touchSupported ? " t" : "";
    return s;
}

// A case's events: "t<id>+ x,y" a finger comes down, "t<id>~ x,y" moves, "t<id>- x,y" lifts; "m+ x,y",
// "m~ x,y", "m- x,y" the mouse button and pointer; "X" everything let go (a hidden page, a minimised
// window); "@ms" sets the clock (it otherwise gains 16 ms a frame); "|" ends a frame. Positions are
// pixels from the bottom-left.
struct Event {
    enum Kind { FingerDown, FingerMove, FingerUp, MouseDown, MouseMove, MouseUp, ReleaseAll, FrameEnd } kind;
    std::int64_t id = 0;
    Vector2 position;
    double ms = 0;
};

std::vector<Event> ParseEvents(const std::string& script) {
    std::vector<Event> events;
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
        Event e{Event::FrameEnd, 0, {}, 0};
        if (word == "|") {
            events.push_back({Event::FrameEnd, 0, {}, now});
            now += 16;
            continue;
        }
        if (word[0] == '@') {
            now = std::stod(word.substr(1));
            continue;
        }
        e.ms = now;
        if (word == "X") {
            e.kind = Event::ReleaseAll;
        } else if (word[0] == 't') {
            e.id = std::stoll(word.substr(1, word.size() - 2));
            e.kind = word.back() == '+' ? Event::FingerDown : word.back() == '~' ? Event::FingerMove : Event::FingerUp;
            e.position = position();
        } else if (word[0] == 'm') {
            e.kind = word.back() == '+' ? Event::MouseDown : word.back() == '~' ? Event::MouseMove : Event::MouseUp;
            e.position = position();
        } else {
            ADD_FAILURE() << "unknown event " << word;
            continue;
        }
        events.push_back(e);
    }
    return events;
}

struct Played {
    std::vector<std::string> frames;
    std::int64_t presses = 0;
};

// ---- the feeds ----

// A backend that hands raw events to an accumulator: each feed turns an event into its device's own
// form and through that device's translation.
Played PlayThroughAccumulator(const std::vector<Event>& events, const std::function<void(const Event&, InputAccumulator&)>& feed) {
    InputAccumulator accumulator;
    InputState input;
    Played run;
    for (const Event& e : events) {
        if (e.kind == Event::FrameEnd) {
            accumulator.BeginFrame(input);
            run.frames.push_back(Snapshot(input));
        } else if (e.kind == Event::ReleaseAll) {
            accumulator.ReleaseAll();  // what both backends do when the window or page goes away
        } else {
            feed(e, accumulator);
        }
    }
    run.presses = accumulator.Presses();
    return run;
}

// The SDL window: a 500x1000 point window on a high-DPI screen, 1000x2000 drawable pixels.
constexpr float kScale = 2;
constexpr float kDrawableHeight = 2000;

void FeedSdl(const Event& e, InputAccumulator& accumulator) {
    SDL_Event event{};
    const auto ms = static_cast<Uint32>(e.ms);
    switch (e.kind) {
        case Event::MouseDown:
        case Event::MouseUp:
            event.type = e.kind == Event::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.timestamp = ms;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<Sint32>(std::lround(e.position.x / kScale));
            event.button.y = static_cast<Sint32>(std::lround((kDrawableHeight - e.position.y) / kScale));
            break;
        case Event::MouseMove:
            event.type = SDL_MOUSEMOTION;
            event.motion.timestamp = ms;
            event.motion.x = static_cast<Sint32>(std::lround(e.position.x / kScale));
            event.motion.y = static_cast<Sint32>(std::lround((kDrawableHeight - e.position.y) / kScale));
            break;
        default:
            event.type = e.kind == Event::FingerDown ? SDL_FINGERDOWN : e.kind == Event::FingerMove ? SDL_FINGERMOTION : SDL_FINGERUP;
            event.tfinger.timestamp = ms;
            event.tfinger.fingerId = e.id;
            event.tfinger.x = e.position.x / 1000.0f;
            event.tfinger.y = 1 - e.position.y / kDrawableHeight;
            break;
    }
    const SdlInputGeometry geometry{{500, 1000}, {1000, kDrawableHeight}};
    EXPECT_TRUE(FeedSdlInput(event, geometry, accumulator));
}

#if HOOPSTACK_WEB_FEED
// The page: a 500x1000 CSS pixel canvas (whole CSS pixels: the cases' positions are even) at device pixel ratio 2, drawing buffer 1000x2000.
void FeedWeb(const Event& e, InputAccumulator& accumulator) {
    static const CanvasLayout layout = FitCanvas(500, 1000, 2, 9.0f / 16.0f);
    const double clientX = e.position.x / kScale, clientY = (kDrawableHeight - e.position.y) / kScale;
    if (e.kind == Event::MouseDown || e.kind == Event::MouseUp || e.kind == Event::MouseMove) {
        EmscriptenMouseEvent mouse{};
        mouse.timestamp = e.ms;
        mouse.clientX = static_cast<long>(clientX);
        mouse.clientY = static_cast<long>(clientY);
        const int type = e.kind == Event::MouseDown ? EMSCRIPTEN_EVENT_MOUSEDOWN
                         : e.kind == Event::MouseUp ? EMSCRIPTEN_EVENT_MOUSEUP
                                                    : EMSCRIPTEN_EVENT_MOUSEMOVE;
        EXPECT_TRUE(FeedWebMouse(type, mouse, layout, accumulator));
        return;
    }
    // A touch event lists the touches it changed among all those down; the others are not handed on.
    EmscriptenTouchEvent touch{};
    touch.timestamp = e.ms;
    touch.numTouches = 2;
    touch.touches[0].identifier = e.id + 1000;  // a finger the event did not change
    touch.touches[0].clientX = 1;
    touch.touches[1].identifier = e.id;
    touch.touches[1].isChanged = 1;
    touch.touches[1].clientX = static_cast<long>(clientX);
    touch.touches[1].clientY = static_cast<long>(clientY);
    const int type = e.kind == Event::FingerDown ? EMSCRIPTEN_EVENT_TOUCHSTART
                     : e.kind == Event::FingerMove ? EMSCRIPTEN_EVENT_TOUCHMOVE
                                                   : EMSCRIPTEN_EVENT_TOUCHEND;
    FeedWebTouch(type, touch, layout, accumulator);
}
#endif

// The headless platform: the events as an input script, each at the middle of its frame. A script has
// one pointer, a finger (touch on) or the mouse (touch off), and no clock of its own: a case with both,
// several fingers, a release of everything or a set clock cannot be said.
bool ToScript(const std::vector<Event>& events, std::string& text, bool& touch) {
    bool fingers = false, mouse = false;
    std::int64_t id = -1;
    Vector2 at{-1, -1};
    std::ostringstream out;
    int frame = 0;
    for (const Event& e : events) {
        char time[32];
        std::snprintf(time, sizeof time, "%.6f", (frame + 0.5) / 60.0);
        const std::string xy = std::to_string(std::lround(e.position.x)) + " " + std::to_string(std::lround(e.position.y));
        switch (e.kind) {
            case Event::FrameEnd: ++frame; continue;
            case Event::ReleaseAll: return false;
            case Event::FingerDown:
            case Event::MouseDown: out << time << " down " << xy << "\n"; break;
            case Event::FingerMove:
            case Event::MouseMove: out << time << " move " << xy << "\n"; break;
            case Event::FingerUp:
            case Event::MouseUp:
                // A script's release is where the pointer last was.
                if (!(e.position == at)) out << time << " move " << xy << "\n";
                out << time << " up\n";
                break;
        }
        at = e.position;
        const bool isFinger = e.kind == Event::FingerDown || e.kind == Event::FingerMove || e.kind == Event::FingerUp;
        (isFinger ? fingers : mouse) = true;
        if (isFinger && id >= 0 && e.id != id) return false;
        if (isFinger) id = e.id;
        if (e.ms != (frame) * 16.0) return false;
    }
    if (fingers && mouse) return false;
    text = out.str();
    touch = fingers;
    return true;
}

bool PlayHeadless(const std::vector<Event>& events, Played& run) {
    std::string text;
    bool touch = true;
    if (!ToScript(events, text, touch)) return false;
    InputScript script;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, "case", script, error)) << error << "\n" << text;
    World world;
    HeadlessPlatform platform({1080, 1920}, script, touch);
    for (const Event& e : events) {
        if (e.kind != Event::FrameEnd) continue;
        platform.BeginFrame(world);
        run.frames.push_back(Snapshot(world.Input()));
        world.Frame(platform.FrameTime());
    }
    // Presses as the frames saw them.
    for (const std::string& frame : run.frames) run.presses += frame[0] == 'D';
    return true;
}

// ---- the table ----

struct InputCase {
    const char* name;
    std::string script;
    std::vector<std::string> frames;
    std::int64_t presses;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class InputRules : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputRules, GiveTheSameFramesThroughEveryBackend) {
    const InputCase& c = GetParam();
    const std::vector<Event> events = ParseEvents(c.script);

    Played headless;
    if (PlayHeadless(events, headless)) {
        EXPECT_EQ(headless.frames, c.frames) << "headless script";
        EXPECT_EQ(headless.presses, c.presses) << "headless script";
    }
    const Played sdl = PlayThroughAccumulator(events, FeedSdl);
    EXPECT_EQ(sdl.frames, c.frames) << "SDL events";
    EXPECT_EQ(sdl.presses, c.presses) << "SDL events";
#if HOOPSTACK_WEB_FEED
    const Played web = PlayThroughAccumulator(events, FeedWeb);
    EXPECT_EQ(web.frames, c.frames) << "Emscripten events";
    EXPECT_EQ(web.presses, c.presses) << "Emscripten events";
#else
    GTEST_SKIP() << "the page's feed needs Emscripten's html5.h (scripts/install-deps.sh web)";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Backends, InputRules,
    ::testing::Values(
        InputCase{"FingerIsPointerAndFirstTouch",
                  "t7+ 10,20 | t7~ 30,40 | | t7- 30,40 | |",
                  {"DH- 1 Began 10,20 @10,20 t", "-H- 1 Moved 30,40 @30,40 t", "-H- 1 Stationary 30,40 @30,40 t",
                   "--U 1 Ended 30,40 @30,40 t", "--- 0 30,40 t"},
                  1},
        // Nothing is lost: a press, its release and the next press in one frame are seen in three.
        InputCase{"TapWithinOneFrameIsSeenDownThenUp",
                  "t1+ 10,20 t1- 10,20 | | |",
                  {"DH- 1 Began 10,20 @10,20 t", "--U 1 Ended 10,20 @10,20 t", "--- 0 10,20 t"},
                  1},
        // A move between them lands with the release; the next press waits a frame more.
        InputCase{"PressMoveReleaseAndPressWithinOneFrameAreSeenInThree",
                  "t1+ 10,10 t1~ 12,12 t1- 12,12 t1+ 14,14 | | | |",
                  {"DH- 1 Began 10,10 @10,10 t", "--U 1 Ended 12,12 @12,12 t", "DH- 1 Began 14,14 @14,14 t",
                   "-H- 1 Stationary 14,14 @14,14 t"},
                  2},
        InputCase{"TwoTapsWithinOneFrameAreSeenInFourFrames",
                  "t1+ 10,20 t1- 10,20 t1+ 30,40 t1- 30,40 | | | | |",
                  {"DH- 1 Began 10,20 @10,20 t", "--U 1 Ended 10,20 @10,20 t", "DH- 1 Began 30,40 @30,40 t",
                   "--U 1 Ended 30,40 @30,40 t", "--- 0 30,40 t"},
                  2},
        InputCase{"TwoClicksWithinOneFrameAreSeenInFourFrames",
                  "m+ 10,20 m- 12,20 m+ 30,40 m- 30,40 | | | |",
                  {"DH- 0 10,20", "--U 0 12,20", "DH- 0 30,40", "--U 0 30,40"},
                  2},
        // A move after the press waits with it: the press frame is where the contact began.
        InputCase{"AMoveAfterThePressIsTheNextFramesMove",
                  "t1+ 10,20 t1~ 30,40 | | t1~ 50,40 t1~ 30,40 |",
                  {"DH- 1 Began 10,20 @10,20 t", "-H- 1 Moved 30,40 @30,40 t", "-H- 1 Stationary 30,40 @30,40 t"},
                  1},
        InputCase{"TheMouseIsThePointerAloneAndHovers",
                  "m~ 4,4 | m+ 10,20 | m~ 30,40 | m- 30,40 | |",
                  {"--- 0 4,4", "DH- 0 10,20", "-H- 0 30,40", "--U 0 30,40", "--- 0 30,40"},
                  1},
        // The mouse events a device makes up for a tap (right after it, at its place) count for nothing.
        InputCase{"MouseEventsFollowingATouchAreTheSameContact",
                  "t1+ 10,20 | t1- 10,20 m~ 10,20 m+ 10,20 | m- 10,20 | |",
                  {"DH- 1 Began 10,20 @10,20 t", "--U 1 Ended 10,20 @10,20 t", "--- 0 10,20 t", "--- 0 10,20 t"},
                  1},
        // A touch-screen laptop: the mouse used after a touch is a device of its own, and its press
        // holds from frame to frame (the device stops counting as touch until the next finger).
        InputCase{"AMousePressAfterATouchHoldsAsAPress",
                  "t1+ 10,20 | t1- 10,20 | @5000 m+ 50,60 | | m~ 70,60 | m- 70,60 | @7000 t2+ 6,6 |",
                  {"DH- 1 Began 10,20 @10,20 t", "--U 1 Ended 10,20 @10,20 t", "DH- 0 50,60", "-H- 0 50,60",
                   "-H- 0 70,60", "--U 0 70,60", "DH- 1 Began 6,6 @6,6 t"},
                  3},
        // A second finger counts as a touch and nothing else: its lift leaves the first press held.
        InputCase{"SecondFingerNeitherPressesNorEndsTheFirstPress",
                  "t1+ 10,20 | t2+ 90,90 | t2~ 95,95 | t2- 95,95 | t1~ 12,20 | t1- 12,20 |",
                  {"DH- 1 Began 10,20 @10,20 t", "-H- 2 Stationary 10,20 @10,20 t", "-H- 2 Stationary 10,20 @10,20 t",
                   "-H- 1 Stationary 10,20 @10,20 t", "-H- 1 Moved 12,20 @12,20 t", "--U 1 Ended 12,20 @12,20 t"},
                  1},
        // When the first finger lifts first, fingers left behind drive nothing until all are up.
        InputCase{"FingersLeftAfterTheFirstLiftsDriveNothingUntilAllAreUp",
                  "t1+ 10,20 | t2+ 90,90 | t1- 10,20 | | t2~ 80,80 | t2- 80,80 | t3+ 6,6 |",
                  {"DH- 1 Began 10,20 @10,20 t", "-H- 2 Stationary 10,20 @10,20 t", "--U 2 Ended 10,20 @10,20 t",
                   "--- 0 10,20 t", "--- 0 10,20 t", "--- 0 10,20 t", "DH- 1 Began 6,6 @6,6 t"},
                  2},
        // Both fingers lifting in one frame: the first one's release, with nobody left behind.
        InputCase{"BothFingersLiftingInOneFrame",
                  "t1+ 10,20 t2+ 90,90 | t1- 10,20 t2- 90,90 | |",
                  {"DH- 2 Began 10,20 @10,20 t", "--U 1 Ended 10,20 @10,20 t", "--- 0 10,20 t"},
                  1},
        // A finger on the screen while the mouse holds the button drives nothing, then or later.
        InputCase{"AFingerUnderAHeldMouseDrivesNothing",
                  "@5000 m+ 10,20 | t1+ 90,90 | m- 10,20 | t1~ 80,80 | t1- 80,80 | @9000 t2+ 6,6 |",
                  {"DH- 0 10,20", "-H- 0 10,20", "--U 0 10,20", "--- 0 10,20", "--- 0 10,20", "DH- 1 Began 6,6 @6,6 t"},
                  2},
        // A page hidden mid-press: whatever was held is released in the next frame.
        InputCase{"ReleaseAllEndsAHeldFinger",
                  "t1+ 10,20 t2+ 30,30 | X | | t3+ 40,40 |",
                  {"DH- 2 Began 10,20 @10,20 t", "--U 1 Ended 10,20 @10,20 t", "--- 0 10,20 t", "DH- 1 Began 40,40 @40,40 t"},
                  2}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST(InputRules, MovesBetweenTwoFramesFoldIntoOneSoALongDragDoesNotPileUp) {
    InputAccumulator accumulator;
    InputState input;
    accumulator.FingerDown(1, {1, 1}, 0);
    accumulator.BeginFrame(input);
    for (int i = 0; i < 1000; ++i) accumulator.FingerMove(1, {static_cast<float>(i), 1}, 1 + i * 0.01);
    accumulator.BeginFrame(input);
    EXPECT_EQ(Snapshot(input), "-H- 1 Moved 999,1 @999,1 t");
    EXPECT_FALSE(accumulator.Pending());
}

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
