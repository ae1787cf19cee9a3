#include "engine/platform/resolution_governor.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kQuick = 1 / 60.0f, kSlow = 1 / 20.0f;

// A governor past its first seconds, which are never judged.
ResolutionGovernor Started(ResolutionPolicy policy = {}) {
    ResolutionGovernor governor(policy);
    for (float t = 0; t < policy.startSeconds + 0.05f; t += kQuick) governor.FrameTook(kQuick, 3);
    return governor;
}

// Feeds `frames` intervals of `seconds`; the number of changes they made.
int Feed(ResolutionGovernor& governor, int frames, float seconds, float deviceRatio) {
    int changes = 0;
    for (int i = 0; i < frames; ++i) changes += governor.FrameTook(seconds, deviceRatio) ? 1 : 0;
    return changes;
}

TEST(ResolutionGovernor, CapsTheDeviceRatioAndKeepsLowerOnesAsTheyAre) {
    const ResolutionGovernor governor;
    for (const auto& [device, drawn] : {std::pair{4.0f, 3.0f}, {3.0f, 3.0f}, {2.0f, 2.0f}, {1.5f, 1.5f}, {1.0f, 1.0f}, {0.75f, 0.75f}, {0.0f, 1.0f}})
        EXPECT_FLOAT_EQ(governor.PixelRatio(device), drawn) << "device ratio " << device;
}

TEST(ResolutionGovernor, TheFirstSecondsAreNotJudged) {
    const ResolutionPolicy policy;
    ResolutionGovernor governor(policy);
    const int start = static_cast<int>(policy.startSeconds / kSlow);
    EXPECT_EQ(Feed(governor, start - 2, kSlow, 3), 0);  // slow frames while the page starts
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 3.0f);
    EXPECT_EQ(Feed(governor, 40, kSlow, 3), 1);  // then a window of them
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 2.5f);
}

TEST(ResolutionGovernor, QuickFramesAndShortHitchesKeepTheResolution) {
    ResolutionGovernor governor = Started();
    EXPECT_EQ(Feed(governor, 900, kQuick, 3), 0);
    // Hitches of half a second, a window's worth apart, are not frames running long.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Feed(governor, 10, kSlow, 3) + Feed(governor, 80, kQuick, 3), 0);
    }
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 3.0f);
}

TEST(ResolutionGovernor, LongFramesLowerItAStepAWindowDownToOnePixelPerCssPixel) {
    // 50 ms frames: a window is its 1.5 s, then half a second settles.
    ResolutionGovernor governor = Started();
    EXPECT_EQ(Feed(governor, 20, kSlow, 3), 0);  // a second of them is not yet a window
    EXPECT_EQ(Feed(governor, 20, kSlow, 3), 1);
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 2.5f);
    EXPECT_EQ(Feed(governor, 40, kSlow, 3), 1);
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 2.0f);
    EXPECT_EQ(Feed(governor, 20 * 40, kSlow, 3), 2);
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 1.0f);
    EXPECT_EQ(governor.Steps(), 4);
    // It never comes back up by itself.
    EXPECT_EQ(Feed(governor, 2000, kQuick, 3), 0);
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 1.0f);
}

TEST(ResolutionGovernor, AWindowClosesAtASecondAndAHalfWhenItsFramesTakeLonger) {
    // 30 ms frames (long): 90 of them would take 2.7 s; the window closes at 1.5 s, some 50 frames.
    ResolutionGovernor governor = Started();
    EXPECT_EQ(Feed(governor, 45, 0.03f, 3), 0);
    EXPECT_EQ(Feed(governor, 10, 0.03f, 3), 1);
    // 24 ms frames are not long, however many.
    ResolutionGovernor quick = Started();
    EXPECT_EQ(Feed(quick, 2000, 0.024f, 3), 0);
}

TEST(ResolutionGovernor, ADeviceAtOrBelowTheFloorIsNeverLowered) {
    for (const float device : {1.0f, 0.75f}) {
        ResolutionGovernor governor = Started();
        EXPECT_EQ(Feed(governor, 2000, kSlow, device), 0) << device;
        EXPECT_FLOAT_EQ(governor.PixelRatio(device), device);
    }
    // Between the floor and the cap: lowered only as far as the floor.
    ResolutionGovernor governor = Started();
    EXPECT_EQ(Feed(governor, 2000, kSlow, 1.5f), 1);
    EXPECT_FLOAT_EQ(governor.PixelRatio(1.5f), 1.0f);
}

}  // namespace
}  // namespace engine
