// Steady play must not reach the heap: every container keeps its capacity, routines and tweens come
// from pools.

#include <gtest/gtest.h>

#include "busy_scene.h"
#include "engine/platform/headless.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

TEST(SteadyFrames, TwoHundredBusyObjectsAllocateNothingAfterWarmUp) {
    World world;
    test_support::BuildBusyScene(world, 200);
    HeadlessPlatform platform({1080, 1920});
    auto frame = [&] {
        platform.BeginFrame(world);
        world.Frame(platform.FrameTime());
    };
    for (int i = 0; i < 120; ++i) frame();
    auto* sample = world.FindByPath("Group0/Busy0")->GetComponent<test_support::Busy>();
    const int pulsesBefore = sample->pulses;
    const int bouncesBefore = sample->bounces;
    const int staysBefore = sample->stays;

    test_support::ResetAllocationCount();
    test_support::CountAllocations(true);
    for (int i = 0; i < 600; ++i) frame();
    test_support::CountAllocations(false);

    EXPECT_EQ(test_support::AllocationCount(), 0);
    // The scene really kept busy while counting.
    EXPECT_GT(sample->pulses - pulsesBefore, 30);
    EXPECT_GT(sample->bounces - bouncesBefore, 10);
    EXPECT_EQ(sample->stays - staysBefore, 500) << "a trigger stay in each of the 500 fixed steps";
}

}  // namespace
}  // namespace engine
