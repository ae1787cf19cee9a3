// The replay's compact form: whatever the frames hold, they decode bit for bit as recorded; steady
// live play costs about a byte a frame; and bytes that are not a whole replay are refused, never
// half read.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/replay/replay.h"

namespace {

using engine::InputState;
using engine::Replay;
using engine::ReplayFrame;
using engine::TouchPhase;

// The frames come from a function, so they are built inside the test that asks for them and not
// while the table of cases is initialised. The name becomes part of the test's name.
struct Case {
    const char* name;
    std::function<std::vector<ReplayFrame>()> frames;
};

ReplayFrame Frame(float time, InputState input) { return {time, input}; }

// A finger that goes down, drags with a wobble and lifts, on whole points of `pixelsPerPoint` pixels,
// as the runtime snaps live touches.
std::vector<ReplayFrame> Drag(float pixelsPerPoint, int frames, float frameTime) {
    // One state is carried from frame to frame, so whatever the loop leaves alone repeats
    // unchanged in every frame.
    std::vector<ReplayFrame> out;
    InputState s;
    s.pixelsPerPoint = pixelsPerPoint;
    s.screenSize = {390 * pixelsPerPoint, 844 * pixelsPerPoint};
    s.touchSupported = true;
    for (int i = 0; i < frames; ++i) {
        // Rounding happens in points, before the scale is applied, so the pixels themselves may be
        // fractional: at 2.625 pixels a point the first y is 310 points, or 813.75 pixels.
        const float x = std::round(180 + 60 * std::sin(i * 0.07f) + 3 * std::sin(i * 1.3f));
        const float y = std::round(300 + 10 * std::cos(i * 0.05f));
        const engine::Vector2 at{x * pixelsPerPoint, y * pixelsPerPoint};
        // Must be read before the new position is stored below; otherwise every frame between the
        // first and the last would count as Stationary.
        const engine::Vector2 before = s.firstTouchPosition;
        s.pointerDown = i == 0;
        s.pointerUp = i == frames - 1;
        s.pointerHeld = i < frames - 1;
        s.touchCount = 1;
        s.pointerPosition = s.firstTouchPosition = at;
        s.firstTouchPhase = i == 0 ? TouchPhase::Began : i == frames - 1 ? TouchPhase::Ended
                            : at == before ? TouchPhase::Stationary : TouchPhase::Moved;
        out.push_back(Frame(frameTime, s));
    }
    return out;
}

const std::vector<Case> kCases = {
    {"nothing", [] { return std::vector<ReplayFrame>{}; }},
    {"a still screen at 60 Hz", [] { return std::vector<ReplayFrame>(600, Frame(engine::GridFrameTime(20), InputState{})); }},
    {"a drag on a 3x phone", [] { return Drag(3, 400, engine::GridFrameTime(20)); }},
    {"a drag at 2.625 pixels a point", [] { return Drag(2.625f, 300, engine::GridFrameTime(10)); }},
    {"headless frames and fractional positions",
     [] {
         // The held flag flips after 30 frames and again after 20 more, with pointerDown and
         // pointerUp never set: a change without its edge events must survive too.
         std::vector<ReplayFrame> out;
         InputState s;
         for (int i = 0; i < 200; ++i) {
             s.pointerHeld = i % 50 < 30;
             s.pointerPosition = {540.25f + 0.37f * static_cast<float>(i), 960.1f};
             out.push_back(Frame(1.0f / 60.0f, s));
         }
         return out;
     }},
    {"a mouse beside an old touch, two fingers, a turned screen and new insets",
     [] {
         // The pointer moves while the touch stays at (10, 10), so the two positions cannot stand
         // in for each other. Two fingers are down in frames 61 to 79, and the phase stays
         // Canceled from frame 70 on. Screen, insets and scale change in three successive frames.
         // Zero frame times win over the others: frame 21 divides by both 7 and 3 and lasts 0.
         std::vector<ReplayFrame> out;
         InputState s;
         s.firstTouchPosition = {10, 10};
         for (int i = 0; i < 120; ++i) {
             s.pointerPosition = {100.0f + static_cast<float>(i), 200};
             s.touchCount = i > 60 && i < 80 ? 2 : 0;
             if (i == 90) s.screenSize = {1920, 1080};
             if (i == 91) s.safeInsets = {44, 0, 44, 21};
             if (i == 92) s.pixelsPerPoint = 2;
             s.firstTouchPhase = i == 70 ? TouchPhase::Canceled : s.firstTouchPhase;
             out.push_back(Frame(i % 7 == 0 ? 0.0f : i % 3 == 0 ? engine::GridFrameTime(40) : 0.0171234f, s));
         }
         return out;
     }},
};

class ReplayCodec : public ::testing::TestWithParam<Case> {};

TEST_P(ReplayCodec, DecodesBitForBitWhatWasRecorded) {
    Replay replay;
    // The header values use their full width: the seed has its top bit set, and the accumulator
    // has more digits than a float keeps, so a narrower type on the way would show in the exact
    // comparisons below.
    replay.build = 0x0123456789abcdefull;
    replay.scene = 2;
    replay.start = {0xdeadbeef, 123456789, 0.013333333333333345};
    replay.level = 37;
    replay.frames = GetParam().frames();

    for (const bool asText : {false, true}) {
        Replay back;
        std::string error;
        const bool decoded = asText ? engine::ParseReplayText(engine::ReplayText(replay), back, error)
                                    : engine::DecodeReplay(engine::EncodeReplay(replay), back, error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(back.build, replay.build);
        EXPECT_EQ(back.scene, replay.scene);
        EXPECT_EQ(back.start.seed, replay.start.seed);
        EXPECT_EQ(back.start.draws, replay.start.draws);
        EXPECT_EQ(back.start.accumulator, replay.start.accumulator);
        EXPECT_EQ(back.level, replay.level);
        // Stops here on a length mismatch, since the loop indexes both lists by the decoded size.
        ASSERT_EQ(back.frames.size(), replay.frames.size());
        for (std::size_t i = 0; i < back.frames.size(); ++i)
            ASSERT_TRUE(engine::SameFrame(back.frames[i], replay.frames[i])) << GetParam().name << ": frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, ReplayCodec, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // GoogleTest wants letters, digits and underscores in these names, and no two alike, so cases
    // must still differ after the replacement. The cast is needed because isalnum is undefined for
    // negative char values.
    for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(ReplayCodecSize, SteadyLivePlayTakesAboutAByteAFrame) {
    Replay replay;
    replay.frames = Drag(3, 3600, engine::GridFrameTime(20));
    const std::size_t bytes = engine::EncodeReplay(replay).size();
    // The limit is 4500 bytes for 3600 frames, header included.
    EXPECT_LT(bytes, 3600u * 5 / 4) << "a minute of dragging took " << bytes << " bytes";
    Replay still;
    still.frames.assign(3600, Frame(engine::GridFrameTime(20), InputState{}));
    // Far fewer bytes than frames: an unchanging stretch has to be stored as a run, not frame by
    // frame.
    EXPECT_LT(engine::EncodeReplay(still).size(), 64u);
}

TEST(ReplayCodecRefusal, BytesThatAreNoWholeReplayAreRefusedWithAReason) {
    Replay replay;
    replay.level = 4;
    replay.frames = Drag(1, 90, engine::GridFrameTime(20));
    replay.frames.push_back(Frame(0.0123f, InputState{}));
    const std::string bytes = engine::EncodeReplay(replay);
    Replay back;
    std::string error;
    // Cut anywhere short of its end.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // Cleared each time, or the reason from the previous cut would satisfy the check.
        error.clear();
        EXPECT_FALSE(engine::DecodeReplay(bytes.substr(0, n), back, error)) << "cut to " << n << " bytes";
        EXPECT_FALSE(error.empty());
        // The same object is reused for every cut, so a decode that fails late must not leave the
        // frames it had already read.
        EXPECT_TRUE(back.frames.empty());
    }
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"another version", [&] { std::string b = bytes; b[2] = 2; return b; }()},
        {"another magic", [&] { std::string b = bytes; b[0] = 'X'; return b; }()},
        {"a byte after the end", [&] { std::string b = bytes; b.push_back('\0'); return b; }()},
        {"an unknown op", [] {
             // With a single frame, the last byte of the encoding is that frame's op; in the
             // longer replay it could belong to something else.
             Replay still;
             still.frames.push_back(Frame(engine::GridFrameTime(20), InputState{}));
             std::string b = engine::EncodeReplay(still);
             b.back() = static_cast<char>(250);  // the one frame's op: "no change" before
             return b;
         }()},
    };
    for (const auto& d : damaged) {
        error.clear();
        EXPECT_FALSE(engine::DecodeReplay(d.bytes, back, error)) << d.what;
        // Here the wording counts as well, while the cuts above only need some reason.
        EXPECT_NE(error.find("not a replay"), std::string::npos) << d.what << ": " << error;
    }
    const std::string text = engine::ReplayText(replay);
    std::vector<std::string> badTexts;
    badTexts.push_back("0.5 down 10 10");
    // Appended rather than added: GCC 12 warns falsely on a temporary string plus a literal.
    badTexts.push_back(text.substr(0, text.size() - 1));
    // Swaps the last character for one that does not belong, keeping the length, so the text
    // cannot be refused for being short.
    badTexts.back().append("*");
    badTexts.push_back(std::string(engine::kReplayTextPrefix));
    badTexts.back().append("A");
    for (const std::string& bad : badTexts) {
        error.clear();
        EXPECT_FALSE(engine::ParseReplayText(bad, back, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(FrameTimeGrid, KeepsToTheWallClockOnWholeUnits) {
    engine::FrameTimeGrid grid;
    double wall = 0, game = 0;
    for (int i = 0; i < 10000; ++i) {
        // About 7 ms a frame with a small wobble, and a 33.4 ms frame every 97th time, starting
        // with the first.
        const float measured = i % 97 == 0 ? 0.0334f : 1.0f / 144.0f + 0.0003f * std::sin(static_cast<float>(i));
        const float t = grid.Next(measured);
        const double units = static_cast<double>(t) * engine::kFrameTimeUnitsPerSecond;
        // Turning the time into whole units and back must give the identical float, not just a
        // near one.
        ASSERT_EQ(engine::GridFrameTime(static_cast<int>(std::lround(units))), t) << "frame " << i << " is off the grid";
        wall += measured;
        game += t;
        // Checked at every frame because small errors add up: a bias of 2 microseconds a frame
        // would reach 20 ms by the end. The sums are doubles so that adding them up brings in no
        // drift of its own.
        ASSERT_NEAR(game, wall, 0.011) << "frame " << i;
    }
}

TEST(SnapToPoints, PutsPositionsOnWholePoints) {
    InputState s;
    s.pixelsPerPoint = 3;
    s.pointerPosition = {100.4f, 200.6f};
    s.firstTouchPosition = {1.4f, 1.6f};
    engine::SnapToPoints(s);
    // At 3 pixels a point, 100.4 is 33.47 points, which rounds to 33 and gives 99; 200.6 is 66.87
    // points, giving 67 and 201.
    EXPECT_EQ(s.pointerPosition, (engine::Vector2{99, 201}));
    // These two lie on either side of half a point, 1.5 pixels: 1.4 goes down to 0 and 1.6 up to
    // 3.
    EXPECT_EQ(s.firstTouchPosition, (engine::Vector2{0, 3}));
}

}  // namespace
