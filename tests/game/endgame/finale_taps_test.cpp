#include <ostream>

#include <gtest/gtest.h>

#include "tests/game/endgame/endgame_world.h"

namespace endgame_test {
namespace {

class FinaleTaps : public EndgameWorld {};

TEST_F(FinaleTaps, EachTapAddsItsShareZoomsAndVibratesWhileHoldingAddsNothing) {
    LoadIntoFinale({.startFill = 0.2f});
    EventLog log;

    Press();
    EXPECT_FLOAT_EQ(Fill(), 0.35f);
    _world.Input().pointerHeld = true;  // a long hold is one tap
    Frames(30);
    _world.Input().pointerHeld = false;
    Release();
    EXPECT_FLOAT_EQ(Fill(), 0.35f);
    EXPECT_EQ(log.Take({"haptic", "anim_trigger"}),
              (std::vector<std::string>{"anim_trigger Camera ZoomInOut", "haptic MediumImpact"}));

    // The bar keeps to 0..1.
    for (int i = 0; i < 6; ++i) Tap();
    EXPECT_EQ(Fill(), 1.0f);
}

TEST_F(FinaleTaps, NeverTappingKeepsTheStartingFill) {
    LoadIntoFinale({.startFill = 0.4f});
    Frames(200);
    EXPECT_EQ(Fill(), 0.4f);
}

struct DrainCase {
    float frame;            // seconds per frame
    float perTimeFillDown;  // drain interval
    std::vector<int> drainFrames;  // frames after the press that drain, the release frame being 1
};

std::ostream& operator<<(std::ostream& out, const DrainCase& c) {
    return out << c.frame << " s frames, drain every " << c.perTimeFillDown << " s";
}

class Drain : public EndgameWorld, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(Drain, StepsOnceTheReleaseHasLastedTheIntervalAndDropsTheOvershoot) {
    const DrainCase& c = GetParam();
    LoadIntoFinale({.startFill = 0.5f, .finale = {{"PerTimeFillDown", c.perTimeFillDown}}});
    Press(c.frame);
    const float tapped = 0.65f;
    ASSERT_FLOAT_EQ(Fill(), tapped);

    std::vector<int> drains;
    float before = Fill();
    _world.Input().pointerUp = true;
    for (int frame = 1; frame <= c.drainFrames.back(); ++frame) {
        _world.Frame(c.frame);
        _world.Input().pointerUp = false;
        const float after = Fill();
        if (after != before) {
            EXPECT_NEAR(before - after, 0.025f, 1e-6f) << "frame " << frame;
            drains.push_back(frame);
        }
        before = after;
    }
    EXPECT_EQ(drains, c.drainFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drain,
    ::testing::Values(DrainCase{1.0f / 64, 0.25f, {16, 32, 48}},  // 0.25 s of release, then every 0.25 s
                      DrainCase{0.125f, 0.25f, {2, 4, 6}},         // reaching the interval exactly counts
                      DrainCase{0.2f, 0.25f, {2, 4, 6}},           // 0.4 s drains once; the 0.15 s over is lost
                      DrainCase{0.3f, 0.1f, {1, 2, 3}}));          // three intervals in a frame: still one step

TEST_F(FinaleTaps, ATapRestartsTheDrainInterval) {
    LoadIntoFinale({.startFill = 0.5f});
    Tap();
    Frames(10);  // 11/64 s of release
    Tap();       // back to 0 at the press; the release frame is the first 1/64 s again
    Frames(14);
    EXPECT_FLOAT_EQ(Fill(), 0.8f);
    Frames(1);
    EXPECT_FLOAT_EQ(Fill(), 0.775f);
}

TEST_F(FinaleTaps, CountdownShowsTheTimeLeftAndEndsAtZero) {
    LoadIntoFinale({.finale = {{"EndGameTime", 2.5f}}});
    EventLog log;
    // Started in the second frame: 1/64 s has gone.
    EXPECT_EQ(BarText(), "3");
    Frames(94);  // 2.5 - 95/64 = 1.016 s left
    EXPECT_EQ(BarText(), "2");
    EXPECT_TRUE(log.Take({"anim_trigger"}).empty());
    Frames(64);  // 159/64 s: 0.016 s left
    EXPECT_EQ(BarText(), "1");
    EXPECT_TRUE(log.Take({"anim_trigger"}).empty());
    Frames(1);
    EXPECT_EQ(Finale().Properties().EndGameTime, 0);
    EXPECT_EQ(BarText(), "0");
    EXPECT_EQ(log.Take({"anim_trigger"}), (std::vector<std::string>{"anim_trigger Character FinishShoot_IN"}));

    Frames(120);
    EXPECT_EQ(BarText(), "0");
    EXPECT_EQ(Finale().Properties().EndGameTime, 0);
    EXPECT_TRUE(log.Take({"anim_trigger"}).empty());
}

TEST_F(FinaleTaps, AFullBarEndsTheCountdownAtOnce) {
    LoadIntoFinale({.startFill = 0.8f});
    EventLog log;
    Tap();  // 0.95: the clock runs on
    EXPECT_GT(Finale().Properties().EndGameTime, 7.0f);
    EXPECT_EQ(log.Take({"anim_trigger"}), (std::vector<std::string>{"anim_trigger Camera ZoomInOut"}));
    Press();  // full
    EXPECT_EQ(Finale().Properties().EndGameTime, 0);
    EXPECT_EQ(BarText(), "0");
    EXPECT_EQ(log.Take({"anim_trigger"}), (std::vector<std::string>{"anim_trigger Camera ZoomInOut",
                                                                     "anim_trigger Character FinishShoot_IN"}));
}

TEST_F(FinaleTaps, TapsAfterTheCountdownStillCountButNothingDrains) {
    LoadIntoFinale({.startFill = 0.1f, .finale = {{"EndGameTime", 0.5f}}});
    Frames(40);
    EventLog log;

    Tap();
    Tap();
    EXPECT_FLOAT_EQ(Fill(), 0.4f);
    EXPECT_EQ(log.Take({"haptic", "anim_trigger"}),
              (std::vector<std::string>{"anim_trigger Camera ZoomInOut", "haptic MediumImpact",
                                        "anim_trigger Camera ZoomInOut", "haptic MediumImpact"}));
    Frames(64);
    EXPECT_FLOAT_EQ(Fill(), 0.4f);
}

// Outside play the finale neither counts down nor takes taps, even once it has begun.
TEST_F(FinaleTaps, WaitsForPlay) {
    Load({.startFill = 0.3f, .finale = {{"EndGameTime", 0.5f}}, .runnerZ = 2});
    EventLog log;
    Frames(2);
    ASSERT_EQ(log.Take({"anim_trigger"}).back(), "anim_trigger Character FinishIdle_IN");

    Tap();
    Frames(64);
    EXPECT_EQ(Fill(), 0.3f);
    EXPECT_EQ(Finale().Properties().EndGameTime, 0.5f);
    EXPECT_EQ(BarText(), "");
    EXPECT_TRUE(log.Take({"haptic", "anim_trigger"}).empty());
}

}  // namespace
}  // namespace endgame_test
