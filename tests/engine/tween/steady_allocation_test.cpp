// Reserved pools take a burst of routines and tweens without the heap. (Steady play with two hundred
// busy objects is tests/engine/runtime/steady_frames_test.cpp.)
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_system.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "tests/engine/tween/tween_test_support.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

using test_support::kFrame;

// Starts a burst of short routines and scale tweens at once, as a row of balls joining the column does.
class Burst final : public Component {
public:
    void Fire(int count) {
        for (int i = 0; i < count; ++i) {
            StartRoutine(*this, Pause());
            DoScale(GetTransform(), {1.35f, 1.35f, 1.35f}, 0.1f);
        }
    }
    int ended = 0;

private:
    Routine Pause() {
        co_await WaitForSeconds(0.25f);
        ++ended;
    }
};

TEST(SteadyPlay, ReservedPoolsTakeABurstLargerThanAnyBeforeWithoutTheHeap) {
    constexpr int kBurst = 40;
    World world;
    InstallRoutines(world);
    InstallTweens(world);
    Burst& burst = world.CreateGameObject("Burst").AddComponent<Burst>();
    world.Frame(kFrame);
    Tweens(world).Reserve(kBurst);
    Routines(world).Reserve(kBurst);
    ReserveRoutineFrames(kBurst, 512);

    test_support::ResetAllocationCount();
    test_support::CountAllocations(true);
    burst.Fire(kBurst);
    for (int i = 0; i < 30; ++i) world.Frame(kFrame);
    test_support::CountAllocations(false);

    EXPECT_EQ(test_support::AllocationCount(), 0);
    EXPECT_EQ(burst.ended, kBurst);
    EXPECT_EQ(Tweens(world).SlotCount(), static_cast<std::size_t>(kBurst));
    EXPECT_EQ(Routines(world).SlotCount(), static_cast<std::size_t>(kBurst));
}

}  // namespace
}  // namespace engine
