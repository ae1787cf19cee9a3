// How tweens end: completion and its callback, kills, dead targets, float tweens and the pool.
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "tween_test_support.h"

namespace engine {
namespace {

using test_support::kFrame;
using test_support::Near;
using test_support::TweenFixture;

using TweenEnd = TweenFixture;

// The callback runs inside the update that finishes the first tween, and the tween it creates must
// wait for the next frame. Both last 0.15 s, nine frames of 1/60 s, so they end at frames 9 and
// 18. If the second were also updated in frame 9, the scale would already have left 1.35 and the
// last completion would come a frame early.
TEST_F(TweenEnd, CallbackTweenStartsInTheNextPhase) {
    std::vector<std::int64_t> completions;
    DoScale(transform, {1.35f, 1.35f, 1.35f}, 0.15f).OnComplete([this, &completions] {
        completions.push_back(world.FrameCount());
        DoScale(transform, Vector3::One(), 0.15f).OnComplete([this, &completions] {
            completions.push_back(world.FrameCount());
        });
    });
    Frames(9);  // 0.15 s
    EXPECT_EQ(transform.LocalScale(), Vector3(1.35f, 1.35f, 1.35f));
    // The braces make a list holding the single value 9, where parentheses would make nine zeros.
    EXPECT_EQ(completions, std::vector<std::int64_t>{9});
    Frames(1);  // the second tween's first update
    // No ease is set, so this is the default curve, 1 - (1 - t)^2. One frame of nine gives t = 1/9
    // and e = 17/81, about 0.21, so the scale is near 1.2765.
    const float e = 1 - (8.0f / 9) * (8.0f / 9);
    EXPECT_NEAR(transform.LocalScale().x, 1.35f - 0.35f * e, 1e-4f);
    Frames(8);
    EXPECT_EQ(transform.LocalScale(), Vector3::One());
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(completions, (std::vector<std::int64_t>{9, 18}));
    EXPECT_EQ(Active(), 0u);
}

// A zero duration does not finish the tween on creation: the handle is still active until a frame
// runs, and that one update sets the final value, calls the callback and ends the tween.
TEST_F(TweenEnd, ZeroDurationEndsAtItsFirstUpdate) {
    bool done = false;
    Tween tween = DoMoveY(transform, 3, 0).OnComplete([&done] { done = true; });
    EXPECT_TRUE(tween.IsActive());
    Frames(1);
    EXPECT_EQ(transform.Position().y, 3);
    EXPECT_TRUE(done);
    EXPECT_FALSE(tween.IsActive());
}

struct KillCase {
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture. Each case gets both
    // the handle and the target and uses the one it needs.
    void (*kill)(Tween& tween, Transform& target);
};

class TweenKill : public ::testing::TestWithParam<KillCase> {};

TEST_P(TweenKill, StopsWhereItIsWithoutTheCallback) {
    World world;
    Transform& target = world.CreateGameObject("Target").GetTransform();
    Transform& bystander = world.CreateGameObject("Bystander").GetTransform();
    bool completed = false;
    Tween tween = DoMoveX(target, 10, 1.0f).SetEase(Ease::Linear).OnComplete([&completed] { completed = true; });
    // The second tween shows that the kill is limited to its target: it must still reach 10 while
    // the killed one stands still.
    DoMoveX(bystander, 10, 1.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 15; ++i) world.Frame(kFrame);
    // 15 frames are 0.25 s of a linear one-second move to 10, hence 2.5.
    ASSERT_NEAR(target.Position().x, 2.5f, 1e-4f);

    GetParam().kill(tween, target);
    EXPECT_FALSE(tween.IsActive());
    // With the 15 frames before, this makes 75, more than the 60 a full tween takes, so a tween
    // that survived the kill would have moved on and completed.
    for (int i = 0; i < 60; ++i) world.Frame(kFrame);
    EXPECT_NEAR(target.Position().x, 2.5f, 1e-4f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(bystander.Position().x, 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenKill,
                         ::testing::Values(KillCase{"kill_tweens_of_target",
                                                    [](Tween&, Transform& t) { EXPECT_EQ(KillTweens(t), 1); }},
                                           KillCase{"kill_handle", [](Tween& tween, Transform&) { tween.Kill(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// KillTweens returns how many tweens it stopped, whatever property they drive, and they stop
// counting at once: the second call finds none. The 43 frames in all exceed the 30 each tween
// needs, so a survivor would have set the flag.
TEST_F(TweenEnd, KillTweensStopsEveryTweenOfTheTarget) {
    bool anyCompleted = false;
    auto note = [&anyCompleted] { anyCompleted = true; };
    DoMoveX(transform, 1, 0.5f).OnComplete(note);
    DoScale(transform, {2, 2, 2}, 0.5f).OnComplete(note);
    DoShakeRotation(transform, 0.5f, 5, 10, 90, true).OnComplete(note);
    Frames(3);
    EXPECT_EQ(KillTweens(transform), 3);
    EXPECT_EQ(KillTweens(transform), 0);
    Frames(40);
    EXPECT_FALSE(anyCompleted);
}

// Relies on tweens being updated in creation order. The first ends in its first update and its
// callback kills the second before its turn; otherwise the second would jump to 5 in that same
// frame.
TEST_F(TweenEnd, KillFromACallbackStopsATweenNotYetUpdatedThisPhase) {
    Transform& other = world.CreateGameObject("Other").GetTransform();
    DoMoveX(transform, 1, 0).OnComplete([&other] { KillTweens(other); });
    DoMoveX(other, 5, 0);  // updated after the first one in the same phase
    Frames(2);
    EXPECT_EQ(other.Position().x, 0);
}

struct DeathCase {
    const char* name;
    void (*end)(World& world, GameObject& parent, GameObject& target);
};

class TweenTargetGone : public ::testing::TestWithParam<DeathCase> {};

// Each case ends the target after 5 of the tween's 30 frames. The tween must then leave the system
// without its callback, which is kept for real completion.
TEST_P(TweenTargetGone, TweenIsKilledSilently) {
    bool completed = false;
    World world;
    GameObject& parent = world.CreateGameObject("Parent");
    GameObject& target = world.CreateGameObject("Ball", &parent.GetTransform());
    Tween tween = DoMoveZ(target.GetTransform(), 10, 0.5f).OnComplete([&completed] { completed = true; });
    for (int i = 0; i < 5; ++i) world.Frame(kFrame);
    GetParam().end(world, parent, target);
    for (int i = 0; i < 60; ++i) world.Frame(kFrame);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(world.GetSystem<TweenSystem>()->ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TweenTargetGone,
    ::testing::Values(DeathCase{"destroyed", [](World& w, GameObject&, GameObject& t) { w.Destroy(t); }},
                      DeathCase{"parent_destroyed", [](World& w, GameObject& p, GameObject&) { w.Destroy(p); }},
                      DeathCase{"deactivated", [](World&, GameObject&, GameObject& t) { t.SetActive(false); }},
                      DeathCase{"deactivated_and_reactivated",
                                [](World&, GameObject&, GameObject& t) {
                                    // No frame runs between the two calls, so a check of the
                                    // active state at the next update would see nothing wrong. The
                                    // deactivation itself has to end the tween.
                                    t.SetActive(false);
                                    t.SetActive(true);
                                }},
                      DeathCase{"parent_deactivated", [](World&, GameObject& p, GameObject&) { p.SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Six of 60 frames bring x to 1. Had the tween resumed after the reactivation, the 30 further
// frames would have taken it to 6.
TEST_F(TweenEnd, DeactivatedTargetStaysWhereTheTweenLeftIt) {
    DoMoveX(transform, 10, 1.0f).SetEase(Ease::Linear);
    Frames(6);
    object.SetActive(false);
    object.SetActive(true);
    Frames(30);
    EXPECT_NEAR(transform.Position().x, 1.0f, 1e-4f);
}

// ---------------------------------------------------------------- float tweens

class Bar final : public Component {
public:
    std::vector<float> values;
};

using FloatTween = TweenFixture;

// 0.5 s is 30 frames, and exactly 30 values arrive although 40 frames run: none at creation and
// none after the end. Index 14 is the fifteenth update, 15/30 of the way.
TEST_F(FloatTween, CallsTheSetterEachFrameAndEndsOnTheTarget) {
    Bar& bar = object.AddComponent<Bar>();
    DoFloat(Ref<Object>(bar), 0, 1, 0.5f, [&bar](float v) { bar.values.push_back(v); }).SetEase(Ease::Linear);
    Frames(40);
    ASSERT_EQ(bar.values.size(), 30u);
    EXPECT_NEAR(bar.values[14], 0.5f, 1e-5f);
    EXPECT_EQ(bar.values.back(), 1.0f);
}

TEST_F(FloatTween, DiesWithItsOwner) {
    Bar& bar = object.AddComponent<Bar>();
    int calls = 0;
    // The setter counts in a local variable and leaves the component alone, so the count can be
    // read after the component is gone.
    DoFloat(Ref<Object>(bar), 0, 1, 0.5f, [&calls](float) { ++calls; });
    Frames(3);
    world.Destroy(bar);
    Frames(30);
    EXPECT_EQ(calls, 4);  // three frames, and the frame whose end destroyed the owner
}

TEST_F(FloatTween, WithoutOwnerRunsToTheEnd) {
    // Starts outside the range 2 to 4, so a setter that is never called fails the test.
    float last = -1;
    DoFloat(nullptr, 2, 4, 0.1f, [&last](float v) { last = v; });
    Frames(6);
    EXPECT_EQ(last, 4.0f);
}

// A reference to a dead object is not the same as a null owner: null runs to the end, while this
// gives a handle that is inactive from the start and a setter that is never called.
TEST_F(FloatTween, WithAnOwnerAlreadyGoneDoesNotStart) {
    Ref<Object> gone;
    {
        World other;
        gone = Ref<Object>(other.CreateGameObject("Short-lived"));
    }
    int calls = 0;
    Tween tween = DoFloat(gone, 0, 1, 0.1f, [&calls](float) { ++calls; });
    EXPECT_FALSE(tween.IsActive());
    Frames(10);
    EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------- the pool

TEST_F(TweenEnd, ManyAtOnceAllComplete) {
    // The pointers are kept while more objects are created, so this relies on a Transform keeping
    // its address.
    std::vector<Transform*> targets;
    for (int i = 0; i < 1000; ++i) targets.push_back(&world.CreateGameObject("T").GetTransform());
    int completed = 0;
    for (int round = 0; round < 2; ++round) {
        // Durations run from 0.1 to 0.14 s, at most 9 frames, so 10 frames finish them all. In the
        // second round each target already stands at its goal, and its tween must still run and
        // complete.
        for (std::size_t i = 0; i < targets.size(); ++i)
            DoMoveY(*targets[i], static_cast<float>(i), 0.1f + 0.01f * static_cast<float>(i % 5)).OnComplete([&completed] {
                ++completed;
            });
        EXPECT_EQ(Active(), 1000u);
        Frames(10);
        EXPECT_EQ(Active(), 0u);
    }
    EXPECT_EQ(completed, 2000);
    EXPECT_EQ(targets[999]->Position().y, 999);
}

// The first tween ends in the first frame, which frees its slot before the second is created.
// Calls through the old handle must then do nothing, or Kill would stop the new tween.
TEST_F(TweenEnd, StaleHandleDoesNotReachTheTweenReusingItsSlot) {
    Tween old = DoMoveX(transform, 1, 0);
    Frames(1);
    Tween fresh = DoMoveX(transform, 5, 0.5f);
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    old.SetEase(Ease::Linear);
    EXPECT_TRUE(fresh.IsActive());
    Frames(30);
    EXPECT_EQ(transform.Position().x, 5);
}

TEST(TweenInstall, DoFunctionsInstallTheSystemOnce) {
    World world;
    Transform& t = world.CreateGameObject("T").GetTransform();
    EXPECT_EQ(world.GetSystem<TweenSystem>(), nullptr);
    DoScale(t, {2, 2, 2}, 0.1f);
    TweenSystem* system = world.GetSystem<TweenSystem>();
    ASSERT_NE(system, nullptr);
    InstallTweens(world);
    DoScale(t, {1, 1, 1}, 0.1f);
    EXPECT_EQ(world.GetSystem<TweenSystem>(), system);
    // Two tweens of the same property on one target are both counted: a new one does not replace
    // the old.
    EXPECT_EQ(system->ActiveCount(), 2u);
}

class Launcher final : public Component {
protected:
    void Start() override { StartRoutine(*this, Launch()); }

private:
    Routine Launch() {
        co_await WaitForSeconds(0.05f);
        // 60 units in 60 frames is one unit per frame, so x tells how many updates the tween has
        // had.
        DoMoveX(GetTransform(), 60, 1.0f).SetEase(Ease::Linear);
    }
};

// Does no work; it is there to take up a place in the list of systems.
class Idle final : public WorldSystem {
public:
    void Step(World&, float) override {}
};

TEST(TweenInstall, FirstTweenStartedInsideARoutineStepInstallsTheSystemMidFrame) {
    World world;
    // Two systems, so installing the tweens from the routine's step regrows the world's list of systems
    // while the frame is walking it, with an entry still to visit.
    InstallRoutines(world);
    world.AddSystem(SystemPhase::Effects, std::make_unique<Idle>());
    GameObject& object = world.CreateGameObject("Launcher");
    object.AddComponent<Launcher>();
    for (int i = 0; i < 4; ++i) world.Frame(kFrame);  // Start in frame 1, then 0.05 s
    ASSERT_NE(world.GetSystem<TweenSystem>(), nullptr);
    EXPECT_NEAR(object.GetTransform().Position().x, 1.0f, 1e-4f);  // its first update came in that same frame
}

}  // namespace
}  // namespace engine
