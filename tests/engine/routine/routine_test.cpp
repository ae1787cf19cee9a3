/*
 * Checks when coroutines owned by a component run, wait and end as the world's frames advance.
 * StartRoutine runs a routine up to its first wait inside the call; after that, World::Frame
 * resumes it once the wait has elapsed. The routines report through pointers to counters, flags
 * and journals, which the tests compare with exact frame numbers, so a resume that comes one frame
 * early or late fails. Two tables of cases cover the lengths of waits and the ways to stop a
 * routine, and the remaining tests cover nesting, starts from inside other routines and installing
 * the system.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_system.h"

namespace engine {
namespace {

// At this step the waits used below fall on whole frames: 0.05 s is 3 frames, 0.1 s is 6 and 0.5 s
// is 30.
constexpr float kFrame = 1.0f / 60.0f;

// Routines are owned by a component, and this empty one serves only as that owner.
class Host final : public Component {};

// Sets a flag when the routine frame holding it is destroyed.
struct FrameGuard {
    bool* destroyed;
    // Runs both when a routine finishes and when it is destroyed while suspended, so the flag
    // tells that the frame is gone, not how it ended.
    ~FrameGuard() { *destroyed = true; }
};

using Journal = std::vector<std::string>;

// A new world's frame count is 0, so the first frame run here is number 1.
void Frames(World& world, int count, float frameTime = kFrame) {
    for (int i = 0; i < count; ++i) world.Frame(frameTime);
}

// The waits are taken by value because a coroutine copies its parameters into its own frame. A
// reference to a caller's temporary list would dangle after the first suspension.
Routine RecordFrames(World* world, std::vector<float> waits, std::vector<std::int64_t>* frames) {
    for (float wait : waits) {
        co_await WaitForSeconds(wait);
        frames->push_back(world->FrameCount());
    }
}

// Has no end of its own, so the flag is set only when something else destroys the frame. It counts
// before waiting: with the default period the ticks come at the start, then at frames 6, 12 and so
// on.
Routine Ticker(int* ticks, bool* destroyed, float period = 0.1f) {
    FrameGuard guard{destroyed};
    for (;;) {
        ++*ticks;
        co_await WaitForSeconds(period);
    }
}

// State the routines write to is declared before the world: routines still running at the end of a
// test are destroyed with the world, and their frames' destructors write here.
struct RoutineFixture : ::testing::Test {
    Journal journal;
    int ticks = 0, ticksB = 0;
    bool destroyed = false, destroyedB = false, destroyedC = false;
    World world;
    // Members are initialised in the order they are declared, so the object must stay below the
    // world and the host below the object.
    GameObject& object = world.CreateGameObject("Owner");
    Host& host = object.AddComponent<Host>();
};

using RoutineStart = RoutineFixture;

TEST_F(RoutineStart, RunsFirstStepInsideTheCall) {
    // The journal comes in as a parameter and not as a capture: captures live in the lambda
    // object, not in the coroutine's frame, and would be lost if that object went first.
    auto steps = [](Journal* j) -> Routine {
        j->push_back("first");
        co_await WaitForSeconds(0.1f);
        j->push_back("second");
    };
    RoutineHandle handle = StartRoutine(host, steps(&journal));
    EXPECT_EQ(journal, Journal{"first"});
    EXPECT_TRUE(handle.IsRunning());
    Frames(world, 6);
    EXPECT_EQ(journal, (Journal{"first", "second"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineStart, RoutineWithoutWaitsEndsInsideTheCall) {
    auto once = [](int* t) -> Routine {
        ++*t;
        co_return;
    };
    RoutineHandle handle = StartRoutine(host, once(&ticks));
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(world.GetSystem<RoutineSystem>()->RunningCount(), 0u);
}

TEST_F(RoutineStart, RefusedOnInactiveObject) {
    SetLogToStderr(false);
    object.SetActive(false);
    RoutineHandle handle = StartRoutine(host, Ticker(&ticks, &destroyed));
    SetLogToStderr(true);
    // The ticker counts before its first wait, so 0 means that not even the first step ran.
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(handle.IsRunning());
}

// ---------------------------------------------------------------- waits

struct WaitCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    float frameTime;
    std::vector<float> waits;
    std::vector<std::int64_t> resumeFrames;  // frame counts at each resumption; started before frame 1
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeOnTheFrameTheWaitElapses) {
    const WaitCase& c = GetParam();
    World world;
    Host& host = world.CreateGameObject("Owner").AddComponent<Host>();
    std::vector<std::int64_t> frames;
    StartRoutine(host, RecordFrames(&world, c.waits, &frames));
    // The longest case ends at frame 60, so the extra frames would show a routine that resumes too
    // often.
    Frames(world, 200, c.frameTime);
    EXPECT_EQ(frames, c.resumeFrames);
}

// Waits are in seconds and round up to a frame: 0.11 s is 6.6 frames and resumes on frame 7.
// Consecutive ones count from the last resumption, so 0.15, 0.15 and 0.5 s give 9, 9 + 9 = 18 and
// 18 + 30 = 48. Sixty float steps of 1/60 need not add up to exactly 1, yet a one second wait must
// not slip to frame 61.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineWaits,
    ::testing::Values(WaitCase{"zero_waits_one_frame", kFrame, {0, 0}, {1, 2}},
                      WaitCase{"one_frame", kFrame, {kFrame}, {1}},
                      WaitCase{"a_tenth", kFrame, {0.1f}, {6}},
                      WaitCase{"consecutive_waits_add_up", kFrame, {0.15f, 0.15f, 0.5f}, {9, 18, 48}},
                      WaitCase{"one_second_is_sixty_frames", kFrame, {1.0f}, {60}},
                      WaitCase{"between_frames_rounds_up", kFrame, {0.11f}, {7}},
                      WaitCase{"fixed_step_sized_frames", 0.02f, {0.1f, 0.06f}, {5, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

// A component that starts a routine in its Update on a given frame.
class LateStarter final : public Component {
public:
    std::int64_t startFrame = 3;
    std::vector<std::int64_t> frames;

protected:
    void Update() override {
        // The equality test starts the routine just once. Started in frame 3, the zero wait ends
        // in frame 4 and not in the same frame, and 0.05 s more is 3 frames, which gives 7.
        if (GetWorld().FrameCount() == startFrame) StartRoutine(*this, RecordFrames(&GetWorld(), {0, 0.05f}, &frames));
    }
};

TEST(RoutineWaitsMidFrame, WaitStartedInUpdateCountsFromTheNextFrame) {
    World world;
    LateStarter& starter = world.CreateGameObject("Starter").AddComponent<LateStarter>();
    Frames(world, 20);
    EXPECT_EQ(starter.frames, (std::vector<std::int64_t>{4, 7}));
}

// ---------------------------------------------------------------- stopping

struct StopCase {
    const char* name;
    // Receives everything a case might act on, so that each one can end the routine by its own
    // route.
    std::function<void(World&, GameObject& parent, GameObject& owner, Host& host)> stop;
};

class RoutineStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(RoutineStops, FrameIsDestroyedAndNeverResumed) {
    int ticks = 0;
    bool destroyed = false;
    World world;
    GameObject& parent = world.CreateGameObject("Parent");
    // The owner hangs under the parent so that deactivating or destroying the parent has to reach
    // the routine through the hierarchy.
    GameObject& owner = world.CreateGameObject("Owner", &parent.GetTransform());
    Host& host = owner.AddComponent<Host>();
    RoutineHandle handle = StartRoutine(host, Ticker(&ticks, &destroyed));
    Frames(world, 12);  // ticks at start, frame 6 and frame 12
    ASSERT_EQ(ticks, 3);

    GetParam().stop(world, parent, owner, host);
    // A routine still alive would tick five more times in these frames. The destroyed flag is read
    // only afterwards, which leaves room for stops that take effect during a frame.
    Frames(world, 30);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(world.GetSystem<RoutineSystem>()->RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineStops,
    ::testing::Values(
        StopCase{"deactivated", [](World&, GameObject&, GameObject& o, Host&) { o.SetActive(false); }},
        StopCase{"parent_deactivated", [](World&, GameObject& p, GameObject&, Host&) { p.SetActive(false); }},
        StopCase{"reactivated_stays_stopped",
                 [](World& w, GameObject&, GameObject& o, Host&) {
                     o.SetActive(false);
                     o.SetActive(true);  // before the routines phase sees the deactivation
                     Frames(w, 1);
                 }},
        StopCase{"reactivated_after_a_frame",
                 [](World& w, GameObject&, GameObject& o, Host&) {
                     // Here a whole frame passes while the object is inactive, unlike the case
                     // above, where it is active again before the next frame.
                     o.SetActive(false);
                     Frames(w, 1);
                     o.SetActive(true);
                 }},
        StopCase{"object_destroyed", [](World& w, GameObject&, GameObject& o, Host&) { w.Destroy(o); }},
        StopCase{"parent_destroyed", [](World& w, GameObject& p, GameObject&, Host&) { w.Destroy(p); }},
        StopCase{"component_destroyed", [](World& w, GameObject&, GameObject&, Host& h) { w.Destroy(h); }},
        StopCase{"stopped_by_owner", [](World&, GameObject&, GameObject&, Host& h) { StopAllRoutines(h); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the object's active state stops routines; a disabled component's routine still ticks at the
// start and at frames 6 and 12.
TEST_F(RoutineFixture, DisablingTheComponentKeepsItRunning) {
    StartRoutine(host, Ticker(&ticks, &destroyed));
    host.Enabled(false);
    Frames(world, 12);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(destroyed);
}

TEST_F(RoutineFixture, StopRoutineStopsOnlyThatOne) {
    RoutineHandle a = StartRoutine(host, Ticker(&ticks, &destroyed));
    RoutineHandle b = StartRoutine(host, Ticker(&ticksB, &destroyedB));
    StopRoutine(a);
    // Checked before any frame has run: stopping a suspended routine destroys its frame inside the
    // call.
    EXPECT_TRUE(destroyed);
    StopRoutine(a);  // stale: ignored
    Frames(world, 6);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(ticksB, 2);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
}

TEST_F(RoutineFixture, StopAllRoutinesLeavesOtherOwnersAlone) {
    Host& other = world.CreateGameObject("Other").AddComponent<Host>();
    StartRoutine(host, Ticker(&ticks, &destroyed));
    StartRoutine(host, Ticker(&ticks, &destroyedB));
    StartRoutine(other, Ticker(&ticksB, &destroyedC));
    StopAllRoutines(host);
    Frames(world, 6);
    EXPECT_EQ(ticks, 2);  // one first step each
    EXPECT_EQ(ticksB, 2);
    EXPECT_TRUE(destroyed && destroyedB);
    EXPECT_FALSE(destroyedC);
}

Routine StopsItself(RoutineHandle* self, Journal* journal, bool* destroyed) {
    FrameGuard guard{destroyed};
    // This wait is needed: during the first step StartRoutine has not returned, so the caller's
    // handle is not yet assigned and there would be nothing to stop.
    co_await WaitForSeconds(0);
    StopRoutine(*self);
    journal->push_back("after stop");  // runs: the routine ends at its next suspension
    co_await WaitForSeconds(0);
    journal->push_back("never");
}

TEST_F(RoutineFixture, RoutineCanStopItself) {
    RoutineHandle self;
    self = StartRoutine(host, StopsItself(&self, &journal, &destroyed));
    Frames(world, 5);
    EXPECT_EQ(journal, Journal{"after stop"});
    EXPECT_TRUE(destroyed);
}

// The deactivation happens in the first step, while StartRoutine is still on the stack, so the
// routine has to end at the wait that follows.
Routine DeactivatesOwner(GameObject* owner, int* steps) {
    ++*steps;
    owner->SetActive(false);
    co_await WaitForSeconds(0);
    ++*steps;
}

TEST_F(RoutineFixture, DeactivatingItsOwnObjectMidStepEndsIt) {
    int& steps = ticks;
    RoutineHandle handle = StartRoutine(host, DeactivatesOwner(&object, &steps));
    EXPECT_FALSE(handle.IsRunning());
    // Made active again so that a routine that was merely held back would resume and raise the
    // count to 2.
    object.SetActive(true);
    Frames(world, 3);
    EXPECT_EQ(steps, 1);
}

// ---------------------------------------------------------------- many, nesting, starts inside the phase

TEST(RoutineMany, HundredsResumeOnTimeInStartOrder) {
    World world;
    std::vector<Host*> hosts;
    for (int i = 0; i < 30; ++i) hosts.push_back(&world.CreateGameObject("H").AddComponent<Host>());
    // 300 routines; routine i waits (i % 7 + 1) frames, then records (frame, i).
    std::vector<std::pair<std::int64_t, int>> log;
    auto waiter = [](World* w, int id, int frames, std::vector<std::pair<std::int64_t, int>>* out) -> Routine {
        co_await WaitForSeconds(static_cast<float>(frames) / 60.0f);
        out->emplace_back(w->FrameCount(), id);
    };
    // Routines 0, 30, 60 and so on share a host. Neighbours in start order have different owners,
    // so a resume order grouped by owner would not match the expected list.
    for (int i = 0; i < 300; ++i) StartRoutine(*hosts[static_cast<std::size_t>(i % 30)], waiter(&world, i, i % 7 + 1, &log));
    EXPECT_EQ(world.GetSystem<RoutineSystem>()->RunningCount(), 300u);
    Frames(world, 10);

    std::vector<std::pair<std::int64_t, int>> expected;
    // Frame first, then start order: frame 1 expects routines 0, 7, 14 and so on up to 294.
    for (int frame = 1; frame <= 7; ++frame)
        for (int i = 0; i < 300; ++i)
            if (i % 7 + 1 == frame) expected.emplace_back(frame, i);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(world.GetSystem<RoutineSystem>()->RunningCount(), 0u);
}

Routine Child(World* world, Journal* journal, bool* destroyed) {
    FrameGuard guard{destroyed};
    journal->push_back("child start " + std::to_string(world->FrameCount()));
    co_await WaitForSeconds(0.05f);
    journal->push_back("child end " + std::to_string(world->FrameCount()));
}

// Awaiting a routine runs its first step at once, within the parent's own step. The child's waits
// then hold the parent up too.
Routine Parent(World* world, Journal* journal, bool* childDestroyed) {
    journal->push_back("parent start");
    co_await Child(world, journal, childDestroyed);
    journal->push_back("parent resumed " + std::to_string(world->FrameCount()));
    co_await WaitForSeconds(0.05f);
    journal->push_back("parent end " + std::to_string(world->FrameCount()));
}

TEST_F(RoutineFixture, AwaitedRoutineRunsInsideWithItsWaits) {
    bool& childDestroyed = destroyed;
    StartRoutine(host, Parent(&world, &journal, &childDestroyed));
    EXPECT_EQ(journal, (Journal{"parent start", "child start 0"}));
    Frames(world, 10);
    // The child's 0.05 s ends at frame 3 and the parent goes on in that same frame, so its own 3
    // frames end at 6. Handing over costs no frame.
    EXPECT_EQ(journal, (Journal{"parent start", "child start 0", "child end 3", "parent resumed 3", "parent end 6"}));
    EXPECT_TRUE(childDestroyed);
}

TEST_F(RoutineFixture, StoppingParentDestroysTheAwaitedRoutine) {
    bool& childDestroyed = destroyed;
    RoutineHandle handle = StartRoutine(host, Parent(&world, &journal, &childDestroyed));
    // One frame leaves the child in the middle of its wait, so the stop meets a parent suspended
    // on a suspended child.
    Frames(world, 1);
    StopRoutine(handle);
    EXPECT_TRUE(childDestroyed);
    Frames(world, 10);
    EXPECT_EQ(journal, (Journal{"parent start", "child start 0"}));
}

Routine Spawner(Host* host, World* world, Journal* journal) {
    co_await WaitForSeconds(0.05f);
    auto spawned = [](World* w, Journal* j) -> Routine {
        j->push_back("spawned first step " + std::to_string(w->FrameCount()));
        co_await WaitForSeconds(0);
        j->push_back("spawned resumed " + std::to_string(w->FrameCount()));
    };
    // The new routine runs to its first wait before this call returns, so its entry comes ahead of
    // the spawner's. Its zero wait, begun in frame 3, ends in frame 4 and not later in the same
    // phase.
    StartRoutine(*host, spawned(world, journal));
    journal->push_back("spawner continues " + std::to_string(world->FrameCount()));
}

TEST_F(RoutineFixture, StartedDuringThePhaseRunsFirstStepAtOnceAndResumesNextFrame) {
    StartRoutine(host, Spawner(&host, &world, &journal));
    Frames(world, 5);
    EXPECT_EQ(journal, (Journal{"spawned first step 3", "spawner continues 3", "spawned resumed 4"}));
}

TEST(RoutineInstall, StartRoutineInstallsTheSystemOnce) {
    World world;
    Host& host = world.CreateGameObject("Owner").AddComponent<Host>();
    // A world has no routine system until the first start creates it, so a lookup before that
    // gives null.
    EXPECT_EQ(world.GetSystem<RoutineSystem>(), nullptr);
    auto noop = []() -> Routine { co_return; };
    StartRoutine(host, noop());
    RoutineSystem* system = world.GetSystem<RoutineSystem>();
    ASSERT_NE(system, nullptr);
    // Installing by hand after that first start must keep the existing system, since a replacement
    // would lose track of running routines.
    InstallRoutines(world);
    StartRoutine(host, noop());
    EXPECT_EQ(world.GetSystem<RoutineSystem>(), system);
}

}  // namespace
}  // namespace engine
