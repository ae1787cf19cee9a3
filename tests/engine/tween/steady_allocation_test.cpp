// Steady play must not reach the heap: 200 objects that move, tween and run routines, counted over
// 600 frames after a warm-up.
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

struct Activity {
    long pulses = 0, hops = 0, blinks = 0, fills = 0;
};

// A busy scene object: it runs forward every frame, and a looping routine starts scale pulses (with a
// completion callback that starts the way back), arcs along a 100-point local path, shakes, turns, fills
// a bar and starts short-lived routines of its own.
class Busy final : public Component {
public:
    explicit Busy(int id = 0, Activity* activity = nullptr) : _id(id), _activity(activity) {}

protected:
    void Awake() override {
        for (int i = 0; i < 100; ++i) {
            float t = static_cast<float>(i) / 99.0f;
            _arc.push_back({0, 4 * t * (1 - t), t});
        }
    }
    void Start() override { StartRoutine(*this, Loop()); }
    void Update() override { GetTransform().Position(GetTransform().Position() + Vector3(0, 0, 0.01f)); }

private:
    Routine Loop() {
        co_await WaitForSeconds(static_cast<float>(_id % 15) / 60.0f);  // spread the objects over the cycle
        for (int beat = 0;; ++beat) {
            ++_activity->pulses;
            DoScale(GetTransform(), {1.35f, 1.35f, 1.35f}, 0.1f).OnComplete([this] {
                DoScale(GetTransform(), Vector3::One(), 0.1f);
            });
            if (beat % 3 == 0) co_await Hop();
            if (beat % 5 == 0) {
                DoShakeRotation(GetTransform(), 0.2f, 3, 10, 90, true);
                StartRoutine(*this, Blink());
                DoFloat(Ref<Object>(this), 0, 1, 0.2f, [this](float v) { _fill = v; }).SetEase(Ease::Linear);
            }
            if (beat % 5 == 2) DoRotate(GetTransform(), {0, static_cast<float>(beat % 8) * 45, 0}, 0.2f);
            co_await WaitForSeconds(beat % 3 == 0 ? 0.15f : 0.25f);  // a beat every 0.25 s, hop included
        }
    }

    Routine Hop() {
        ++_activity->hops;
        DoPath(GetTransform(), _arc, 0.15f, PathSpace::World).OnComplete([this] { DoMoveX(GetTransform(), 0, 0.1f); });
        co_await WaitForSeconds(0.1f);
    }

    Routine Blink() {
        ++_activity->blinks;
        co_await WaitForSeconds(0.05f);
        if (_fill > 0) ++_activity->fills;
    }

    int _id;
    Activity* _activity;
    std::vector<Vector3> _arc;
    float _fill = 0;
};

TEST(SteadyPlay, TwoHundredBusyObjectsAllocateNothingAfterWarmUp) {
    Activity activity;
    World world;
    InstallRoutines(world);
    InstallTweens(world);
    for (int i = 0; i < 200; ++i) world.CreateGameObject("Busy").AddComponent<Busy>(i, &activity);

    for (int i = 0; i < 600; ++i) world.Frame(kFrame);  // warm-up: pools and buffers reach their size
    const Activity before = activity;

    test_support::ResetAllocationCount();
    test_support::CountAllocations(true);
    for (int i = 0; i < 600; ++i) world.Frame(kFrame);
    test_support::CountAllocations(false);

    EXPECT_EQ(test_support::AllocationCount(), 0);
    // The counted frames did the work: 40 beats per object in 10 s.
    EXPECT_EQ(activity.pulses - before.pulses, 200 * 40);
    EXPECT_GE(activity.hops - before.hops, 200 * 13);
    EXPECT_GE(activity.blinks - before.blinks, 200 * 8);
    EXPECT_GE(activity.fills - before.fills, 200 * 8);
}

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
