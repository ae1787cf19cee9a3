/*
 * Checks which hooks a World calls on its components, and in what order, as objects are created,
 * switched on and off, destroyed and run through frames. The table cases share one parameterized
 * test: arrange prepares a fresh World, the journal is emptied, act runs, and the lines written
 * since then must equal the expected list exactly. The tests after the table use small components
 * of their own for timing and for changes made while a phase is running. Recorder reaches the
 * journal through a static pointer, so lines are kept only while a Journal is alive.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "recorder.h"

namespace engine {
namespace {

using test_support::Journal;
using test_support::Recorder;
using Lines = std::vector<std::string>;

struct LifecycleCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Builds the situation; returns nothing, the journal is cleared before `act`.
    std::function<void(World&)> arrange;
    std::function<void(World&)> act;
    Lines expected;
};

// The component is added to an object that is already active, so under an active parent Awake and
// OnEnable are journaled before this returns. The Recorder gets no label, so its lines carry the
// object's name.
GameObject& WithRecorder(World& world, const char* name, Transform* parent = nullptr) {
    GameObject& object = world.CreateGameObject(name, parent);
    object.AddComponent<Recorder>();
    return object;
}

// Used by the table only. Its instances run under the suite name Cases/Lifecycle, so the plain
// Lifecycle tests below do not clash with it.
class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallsHooksInOrder) {
    World world;
    // Declared after the world, so it is destroyed first and clears Recorder's pointer; hooks
    // called while the world is torn down then find no journal instead of a dead vector. It must
    // also exist before arrange runs, because its constructor resets fixedSteps, which the first
    // case turns on there.
    Journal journal;
    GetParam().arrange(world);
    journal.Take();
    GetParam().act(world);
    EXPECT_EQ(journal.lines, GetParam().expected);
}

// Shorter than the 0.02 s fixed step: a new world has 0.0167 s saved up after one such frame and
// runs no step, then 0.0333 s after the second and runs one.
const float kFrame = 1.0f / 60.0f;

INSTANTIATE_TEST_SUITE_P(
    Cases, Lifecycle,
    ::testing::Values(
        LifecycleCase{"creation_awakes_at_once_and_starts_next_frame", [](World&) { Recorder::fixedSteps = true; },
                      [](World& w) {
                          // Created in act rather than arrange, so that Awake and OnEnable are
                          // still in the journal. The 0.02 s frame is just long enough for one
                          // fixed step, which falls between Start and Update.
                          WithRecorder(w, "A");
                          w.Frame(0.02f);
                      },
                      {"A:Awake", "A:OnEnable", "A:Start", "A:FixedUpdate", "A:Update", "A:LateUpdate"}},
        LifecycleCase{"short_frame_has_no_fixed_step", [](World& w) { WithRecorder(w, "A"); },
                      [](World& w) { w.Frame(kFrame); },
                      {"A:Start", "A:Update", "A:LateUpdate"}},
        LifecycleCase{"inactive_object_awakes_at_first_activation",
                      [](World& w) {
                          GameObject& a = w.CreateGameObject("A");
                          a.SetActive(false);
                          a.AddComponent<Recorder>();
                          w.Frame(kFrame);
                      },
                      [](World& w) {
                          // Find returns inactive objects too; the cases that wake an object by
                          // name rely on it.
                          w.Find("A")->SetActive(true);
                          w.Frame(kFrame);
                      },
                      {"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}},
        LifecycleCase{"deactivation_disables_parent_then_children",
                      [](World& w) {
                          GameObject& a = WithRecorder(w, "A");
                          WithRecorder(w, "B", &a.GetTransform());
                          w.Frame(kFrame);
                      },
                      [](World& w) {
                          w.Find("A")->SetActive(false);
                          w.Frame(kFrame);
                      },
                      {"A:OnDisable", "B:OnDisable"}},
        LifecycleCase{"reactivation_enables_without_second_awake_or_start",
                      [](World& w) {
                          WithRecorder(w, "A");
                          w.Frame(kFrame);
                          w.Find("A")->SetActive(false);
                      },
                      [](World& w) {
                          w.Find("A")->SetActive(true);
                          w.Frame(kFrame);
                      },
                      {"A:OnEnable", "A:Update", "A:LateUpdate"}},
        LifecycleCase{"inactive_parent_keeps_active_child_asleep",
                      [](World& w) {
                          GameObject& a = w.CreateGameObject("A");
                          a.SetActive(false);
                          WithRecorder(w, "B", &a.GetTransform());
                      },
                      [](World& w) {
                          // B is active itself but its parent is not, so this frame adds no line.
                          // Activating A then wakes B at once, and Start is absent because no
                          // frame follows.
                          w.Frame(kFrame);
                          w.Find("A")->SetActive(true);
                      },
                      {"B:Awake", "B:OnEnable"}},
        LifecycleCase{"disabled_component_awakes_but_is_not_enabled_or_updated",
                      [](World&) {},
                      [](World& w) {
                          GameObject& a = w.CreateGameObject("A");
                          // Disabled before the object is active: Awake waits for activation.
                          a.SetActive(false);
                          a.AddComponent<Recorder>().Enabled(false);
                          a.SetActive(true);
                          w.Frame(kFrame);
                      },
                      {"A:Awake"}},
        LifecycleCase{"destroy_takes_effect_at_end_of_frame_children_too",
                      [](World& w) {
                          GameObject& a = WithRecorder(w, "A");
                          WithRecorder(w, "B", &a.GetTransform());
                          w.Frame(kFrame);
                      },
                      [](World& w) {
                          // Marked before the frame, yet both objects still get the whole frame.
                          // Each phase finishes for parent and child before the next begins, and
                          // so does the teardown: both OnDisable calls come before the first
                          // OnDestroy.
                          w.Destroy(*w.Find("A"));
                          w.Frame(kFrame);
                      },
                      {"A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate", "A:OnDisable", "B:OnDisable",
                       "A:OnDestroy", "B:OnDestroy"}},
        LifecycleCase{"pause_resume_and_quit",
                      [](World& w) {
                          WithRecorder(w, "A");
                          w.Frame(kFrame);
                      },
                      [](World& w) {
                          w.ApplicationPause(true);
                          w.ApplicationPause(false);
                          // Quitting disables and destroys the objects within the call; no frame
                          // is needed.
                          w.ApplicationQuit();
                      },
                      {"A:Pause", "A:Resume", "A:Quit", "A:OnDisable", "A:OnDestroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, DelayedDestroyWaitsForItsTime) {
    World world;
    GameObject& a = world.CreateGameObject("A");
    Ref<GameObject> handle(a);
    world.Destroy(a, 0.1f);
    for (int i = 0; i < 5; ++i) world.Frame(kFrame);  // 0.083 s
    EXPECT_TRUE(handle);
    world.Frame(kFrame);  // 0.1 s
    EXPECT_FALSE(handle);
    EXPECT_EQ(world.Find("A"), nullptr);
}

TEST(Lifecycle, ObjectsCreatedDuringUpdateWaitForTheNextLoop) {
    struct Spawner : Component {
        int updates = 0;
        void Update() override {
            // Spawns once, on the first Update. The new object stands after the spawner in
            // creation order but still misses the Update under way, unlike an existing object that
            // is merely activated. It does get that frame's LateUpdate, so LateUpdate can come
            // before Start.
            if (updates++ == 0) GetWorld().CreateGameObject("Spawned").AddComponent<Recorder>();
        }
    };
    World world;
    Journal journal;
    world.CreateGameObject("S").AddComponent<Spawner>();
    world.Frame(kFrame);
    EXPECT_EQ(journal.Take(), (Lines{"Spawned:Awake", "Spawned:OnEnable", "Spawned:LateUpdate"}));
    world.Frame(kFrame);
    EXPECT_EQ(journal.Take(), (Lines{"Spawned:Start", "Spawned:Update", "Spawned:LateUpdate"}));
}

TEST(Lifecycle, FixedStepsFollowAccumulatedTimeAndReportFixedDelta) {
    struct Stepper : Component {
        std::vector<float> deltas;
        void FixedUpdate() override { deltas.push_back(GetWorld().DeltaTime()); }
    };
    World world;
    auto& stepper = world.CreateGameObject("S").AddComponent<Stepper>();
    // 60 frames of 1/60 s make 1 s, and 1 / 0.02 gives the 50 steps. DeltaTime() read inside
    // FixedUpdate is the fixed step, not the length of the frame.
    for (int i = 0; i < 60; ++i) world.Frame(kFrame);
    EXPECT_EQ(stepper.deltas.size(), 50u);  // one second of frames
    EXPECT_FLOAT_EQ(stepper.deltas.front(), 0.02f);
    world.Frame(5.0f);  // clamped to a third of a second
    // A third of a second holds 16.7 steps, and time left over from earlier frames can raise that
    // to 17. Unclamped, 5 s would add 250.
    EXPECT_LE(stepper.deltas.size(), 50u + 17u);
}

// The phases walk lists of their own; a component that goes live during a walk is visited by it when it
// stands after the walker in creation order, and waits for the next frame when it stands before.
TEST(Lifecycle, ComponentsThatGoLiveDuringAWalkJoinItOnlyAheadOfIt) {
    struct Activator : Component {
        enum class When { Start, Update } when = When::Start;
        bool done = false;
        void Go() {
            if (!std::exchange(done, true)) GetWorld().Find("X")->SetActive(true);
        }
        void Start() override {
            if (when == When::Start) Go();
        }
        void Update() override {
            if (when == When::Update) Go();
        }
    };
    struct Case {
        const char* name;
        Activator::When when;
        bool targetFirst;  // X created before the activator (behind its walk) or after it (ahead)
        Lines thisFrame, nextFrame;
    };
    // Only X has a Recorder, so the activator leaves no lines. In start_behind, the Start walk has
    // already passed X when A wakes it, so X gets Update and LateUpdate this frame and Start only
    // in the next. In update_behind the Update walk has passed it as well, which leaves just
    // LateUpdate.
    const Case cases[] = {
        {"start_ahead", Activator::When::Start, false,
         {"X:Awake", "X:OnEnable", "X:Start", "X:Update", "X:LateUpdate"}, {"X:Update", "X:LateUpdate"}},
        {"start_behind", Activator::When::Start, true,
         {"X:Awake", "X:OnEnable", "X:Update", "X:LateUpdate"}, {"X:Start", "X:Update", "X:LateUpdate"}},
        {"update_ahead", Activator::When::Update, false,
         {"X:Awake", "X:OnEnable", "X:Update", "X:LateUpdate"}, {"X:Start", "X:Update", "X:LateUpdate"}},
        {"update_behind", Activator::When::Update, true,
         {"X:Awake", "X:OnEnable", "X:LateUpdate"}, {"X:Start", "X:Update", "X:LateUpdate"}},
    };
    for (const Case& c : cases) {
        World world;
        Journal journal;
        auto makeTarget = [&] {
            GameObject& x = world.CreateGameObject("X");
            x.SetActive(false);
            x.AddComponent<Recorder>();
        };
        if (c.targetFirst) makeTarget();
        // Setting the mode after AddComponent is early enough, since Start waits for the first
        // frame.
        world.CreateGameObject("A").AddComponent<Activator>().when = c.when;
        if (!c.targetFirst) makeTarget();
        world.Frame(kFrame);
        EXPECT_EQ(journal.Take(), c.thisFrame) << c.name;
        world.Frame(kFrame);
        EXPECT_EQ(journal.Take(), c.nextFrame) << c.name;
    }
}

// A component disabled before its first frame does not start; enabled again it starts then, once.
TEST(Lifecycle, StartWaitsForAComponentDisabledBeforeItsFirstFrame) {
    World world;
    Journal journal;
    Recorder& recorder = world.CreateGameObject("A").AddComponent<Recorder>();
    recorder.Enabled(false);
    world.Frame(kFrame);
    recorder.Enabled(true);
    world.Frame(kFrame);
    recorder.Enabled(false);
    recorder.Enabled(true);
    // The second switch off and on repeats OnDisable and OnEnable but not Start, which ran in the
    // frame before.
    world.Frame(kFrame);
    EXPECT_EQ(journal.Take(), (Lines{"A:Awake", "A:OnEnable", "A:OnDisable", "A:OnEnable", "A:Start", "A:Update",
                                     "A:LateUpdate", "A:OnDisable", "A:OnEnable", "A:Update", "A:LateUpdate"}));
}

}  // namespace
}  // namespace engine
