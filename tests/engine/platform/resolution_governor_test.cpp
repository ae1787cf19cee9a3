#include "engine/platform/resolution_governor.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kQuick = 1 / 60.0f, kSlow = 1 / 20.0f;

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

TEST(ResolutionGovernor, QuickFramesAndShortHitchesKeepTheResolution) {
    ResolutionGovernor governor;
    EXPECT_EQ(Feed(governor, 900, kQuick, 3), 0);
    // A hitch of a third of a window is not frames running long.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Feed(governor, 30, kSlow, 3) + Feed(governor, 60, kQuick, 3), 0);
    }
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 3.0f);
}

TEST(ResolutionGovernor, LongFramesLowerItAStepAWindowDownToOnePixelPerCssPixel) {
    const ResolutionPolicy policy;
    ResolutionGovernor governor(policy);
    // One window of long frames, then the settling frames, then the next window.
    EXPECT_EQ(Feed(governor, policy.window, kSlow, 3), 1);
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 2.5f);
    EXPECT_EQ(Feed(governor, policy.settle + policy.window, kSlow, 3), 1);
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 2.0f);
    EXPECT_EQ(Feed(governor, 20 * (policy.settle + policy.window), kSlow, 3), 2);
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 1.0f);
    EXPECT_EQ(governor.Steps(), 4);
    // It never comes back up by itself.
    EXPECT_EQ(Feed(governor, 2000, kQuick, 3), 0);
    EXPECT_FLOAT_EQ(governor.PixelRatio(3), 1.0f);
}

TEST(ResolutionGovernor, ADeviceAtOrBelowTheFloorIsNeverLowered) {
    for (const float device : {1.0f, 0.75f}) {
        ResolutionGovernor governor;
        EXPECT_EQ(Feed(governor, 2000, kSlow, device), 0) << device;
        EXPECT_FLOAT_EQ(governor.PixelRatio(device), device);
    }
    // Between the floor and the cap: lowered only as far as the floor.
    ResolutionGovernor governor;
    EXPECT_EQ(Feed(governor, 2000, kSlow, 1.5f), 1);
    EXPECT_FLOAT_EQ(governor.PixelRatio(1.5f), 1.0f);
}

}  // namespace
}  // namespace engine
