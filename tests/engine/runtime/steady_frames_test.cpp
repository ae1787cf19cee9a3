// Steady play must not reach the heap: every container keeps its capacity, routines and tweens come
// from pools. Two hundred busy objects (busy_scene.h: triggers, shakes, scale chains, routines) and two
// hundred path movers (paths, turns, value tweens, short routines), counted over 600 frames after a
// warm-up.
#include <vector>

#include <gtest/gtest.h>

#include "busy_scene.h"
#include "engine/platform/headless.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

struct Activity {
    long pulses = 0, hops = 0, blinks = 0, fills = 0;
};

// An object that tweens along paths: it runs forward every frame, and a looping routine starts scale pulses (with a
// completion callback that starts the way back), arcs along a 100-point local path, shakes, turns, fills
// a bar and starts short-lived routines of its own.
class PathMover final : public Component {
public:
    explicit PathMover(int id = 0, Activity* activity = nullptr) : _id(id), _activity(activity) {}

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

TEST(SteadyFrames, TwoHundredBusyObjectsAndTwoHundredPathMoversAllocateNothingAfterWarmUp) {
    World world;
    test_support::BuildBusyScene(world, 200);
    Activity activity;
    for (int i = 0; i < 200; ++i) world.CreateGameObject("Mover").AddComponent<PathMover>(i, &activity);
    HeadlessPlatform platform({1080, 1920});
    auto frame = [&] {
        platform.BeginFrame(world);
        world.Frame(platform.FrameTime());
    };
    for (int i = 0; i < 600; ++i) frame();  // warm-up: pools and buffers reach their size
    auto* sample = world.FindByPath("Group0/Busy0")->GetComponent<test_support::Busy>();
    const int pulsesBefore = sample->pulses;
    const int bouncesBefore = sample->bounces;
    const int staysBefore = sample->stays;
    const Activity before = activity;

    test_support::ResetAllocationCount();
    test_support::CountAllocations(true);
    for (int i = 0; i < 600; ++i) frame();
    test_support::CountAllocations(false);

    EXPECT_EQ(test_support::AllocationCount(), 0);
    // The scene really kept busy while counting.
    EXPECT_GT(sample->pulses - pulsesBefore, 30);
    EXPECT_GT(sample->bounces - bouncesBefore, 10);
    EXPECT_EQ(sample->stays - staysBefore, 500) << "a trigger stay in each of the 500 fixed steps";
    // 40 beats per mover in 10 s.
    EXPECT_EQ(activity.pulses - before.pulses, 200 * 40);
    EXPECT_GE(activity.hops - before.hops, 200 * 13);
    EXPECT_GE(activity.blinks - before.blinks, 200 * 8);
    EXPECT_GE(activity.fills - before.fills, 200 * 8);
}

}  // namespace
}  // namespace engine
