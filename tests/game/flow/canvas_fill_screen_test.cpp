/*
 * Exercises the fill bar by itself, on three bare UI objects in a small world. A test places the
 * marker and the fill, calls one method of the bar, and runs frames where the marker has to glide
 * to its new place. Marker heights from -175 to 175 stand for fills from 0 to 1, and the expected
 * values rest on that scale. New targets are random, so tests work out the coming one from a copy
 * of the world's generator, which has to be taken before the call that draws.
 */
#include "game/flow/canvas_fill_screen.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"

namespace {

class FillBar : public ::testing::Test {
protected:
    // The world owns the three components and the bar merely points at them, so each test gets its
    // own set, wired by hand.
    FillBar() {
        engine::InstallEngine(_world);
        _bar.FillImage = &_world.CreateGameObject("Fill").AddComponent<engine::Image>();
        _bar.TargetImage = &_world.CreateGameObject("Target").AddComponent<engine::Image>();
        _bar.FillBarTimeText = &_world.CreateGameObject("Time").AddComponent<engine::Text>();
    }

    // The x of 12 and z of 3 are there to be noticed if lost: a move should change y alone, and
    // the Release test checks x afterwards.
    void MarkerAt(float y) { _bar.TargetImage->GetTransform().LocalPosition({12, y, 3}); }
    float MarkerY() const { return _bar.TargetImage->GetTransform().LocalPosition().y; }
    float Fill() const { return _bar.FillImage->FillAmount(); }
    void Fill(float value) { _bar.FillImage->FillAmount(value); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _world.Frame(1.0f / 60.0f);
    }
    // The target the next draw of the shared generator gives, without drawing it.
    float NextTarget() {
        // Drawing from a copy leaves the shared sequence where it was. The forecast holds only if
        // the bar's next draw is the first one after this call.
        engine::Random copy = _world.Random();
        return copy.Range(CanvasFillScreen::kTargetLowest, CanvasFillScreen::kTargetHighest);
    }

    // Declared ahead of _bar, so it is destroyed after it and the bar's pointers stay valid for
    // the bar's whole life.
    engine::World _world;
    CanvasFillScreen _bar;
};

struct ReleaseCase {
    float markerY;
    float fill;
    float threshold;
    bool success;
};

class Release : public FillBar, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Release, JudgesTheFillAgainstTheMarkerThenEmptiesAndMovesOn) {
    const ReleaseCase& c = GetParam();
    MarkerAt(c.markerY);
    Fill(c.fill);
    // Has to come before the release, which draws the new target itself.
    const float next = NextTarget();

    EXPECT_EQ(_bar.IsSuccessfulUnTouch(c.threshold), c.success);
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(MarkerY(), c.markerY);  // the move starts with the next tweens phase
    Frames(1);
    EXPECT_NE(MarkerY(), c.markerY);
    // With the frame above this makes 16, one more than the move needs, so rounding in the summed
    // frame times cannot leave it unfinished.
    Frames(15);  // 0.25 s is 15 frames
    EXPECT_FLOAT_EQ(MarkerY(), next);
    EXPECT_EQ(_bar.TargetImage->GetTransform().LocalPosition().x, 12);
}

// The target is (y + 175) / 350 kept within 0..1: y 105 gives 0.8, -210 gives -0.1 and so 0, 260
// gives 1.24 and so 1. A miss counts the same on either side, 0.45 and 0.55 both being 0.05 from
// 0.5. No case lies right on its threshold.
INSTANTIATE_TEST_SUITE_P(Cases, Release,
                         ::testing::Values(ReleaseCase{0, 0.55f, 0.1f, true},     // target 0.5
                                           ReleaseCase{0, 0.65f, 0.1f, false},
                                           ReleaseCase{0, 0.45f, 0.1f, true},
                                           ReleaseCase{-210, 0, 0.001f, true},   // below the bar: 0
                                           ReleaseCase{-210, 0.05f, 0.01f, false},
                                           ReleaseCase{260, 1, 0.001f, true},    // above the bar: 1
                                           ReleaseCase{260, 0.95f, 0.01f, false},
                                           ReleaseCase{105, 0.8f, 0.001f, true}));

TEST_F(FillBar, TargetValueFollowsTheMarkerAlongTheBar) {
    MarkerAt(-175);
    EXPECT_FLOAT_EQ(_bar.TargetValue(), 0);
    MarkerAt(70);
    EXPECT_FLOAT_EQ(_bar.TargetValue(), 0.7f);
    MarkerAt(175);
    EXPECT_FLOAT_EQ(_bar.TargetValue(), 1);
}

TEST_F(FillBar, ReleaseMidMoveJudgesWhereTheMarkerIsNow) {
    MarkerAt(-100);
    _bar.SetTargetPos();
    Frames(3);
    const float midway = MarkerY();
    // Without this check a marker that never moved would pass too, and the test would show nothing
    // about a moving one.
    ASSERT_NE(midway, -100);
    // Set after SetTargetPos, which empties the bar. The fill matches the marker's present height;
    // its start at -100 would be 0.214.
    Fill((midway + 175) / 350);
    EXPECT_TRUE(_bar.IsSuccessfulUnTouch(0.001f));
}

TEST_F(FillBar, EveryNewTargetLiesInsideItsRange) {
    for (int round = 0; round < 40; ++round) {
        Fill(0.7f);
        const float next = NextTarget();
        _bar.SetTargetPos();
        EXPECT_EQ(Fill(), 0);
        // Lets the move finish before the next round starts another.
        Frames(16);
        EXPECT_FLOAT_EQ(MarkerY(), next);
        // The limits are written out as numbers, so a change to the range constants shows up here.
        // As fills they are about 0.21 and 0.96.
        EXPECT_GE(MarkerY(), -100);
        EXPECT_LE(MarkerY(), 160);
    }
}

struct HoldCase {
    float start;
    float delta;
    float expected;
};

class Hold : public FillBar, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(Hold, AddsAndStaysWithinTheBar) {
    Fill(GetParam().start);
    _bar.HoldPressDown(GetParam().delta);
    EXPECT_FLOAT_EQ(Fill(), GetParam().expected);
}

// A negative delta drains. 0.9 + 0.15 stops at 1 and 0.01 - 0.025 stops at 0, while sums inside
// the bar are kept as they are.
INSTANTIATE_TEST_SUITE_P(Cases, Hold,
                         ::testing::Values(HoldCase{0.9f, 0.15f, 1}, HoldCase{0.01f, -0.025f, 0},
                                           HoldCase{0.2f, 0.15f, 0.35f}, HoldCase{0.5f, -0.025f, 0.475f},
                                           HoldCase{1, 0.1f, 1}, HoldCase{0, -0.1f, 0}));

struct TextCase {
    float time;
    const char* text;
};

class Countdown : public FillBar, public ::testing::WithParamInterface<TextCase> {};

TEST_P(Countdown, ShowsTheSecondsLeftRoundedUp) {
    _bar.SetFillBarText(GetParam().time);
    EXPECT_EQ(_bar.FillBarTimeText->Value(), GetParam().text);
}

// Rounding up comes before the split into minutes: 59.7 becomes 60 and shows "1:00", 75.2 becomes
// 76 and shows "1:16". Negative, NaN and infinite times show "0".
INSTANTIATE_TEST_SUITE_P(Cases, Countdown,
                         ::testing::Values(TextCase{8, "8"}, TextCase{7.01f, "8"}, TextCase{0.01f, "1"}, TextCase{0, "0"},
                                           TextCase{59.7f, "1:00"}, TextCase{75.2f, "1:16"}, TextCase{120, "2:00"},
                                           TextCase{-5, "0"}, TextCase{std::numeric_limits<float>::quiet_NaN(), "0"},
                                           TextCase{std::numeric_limits<float>::infinity(), "0"}));

}  // namespace
