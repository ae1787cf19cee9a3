/*
 * Plays sample.json in a small world and checks the state, the normalised time, the pending
 * triggers and the journal of events after chosen amounts of time. A trigger only waits until
 * world.Frame finds a transition for it, while Play changes the state at once and leaves the
 * events to the next frame. TakeEvents empties the journal, so each check sees just what happened
 * since the last one. The trace and copy tests build worlds of their own instead of using the
 * fixture.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "tests/support/trace_capture.h"

namespace engine {
namespace {

using test_support::AnimatorWorld;
using Lines = std::vector<std::string>;

TEST_F(AnimatorWorld, StartsInTheDefaultStateAndFiresItsFirstEventOnce) {
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(animator->NormalizedTime(), 0.0f);
    world.Frame(kFrame);
    // The journal reads the time while the event is being delivered, so it shows the event's own
    // position, not where the frame ends.
    EXPECT_EQ(TakeEvents(), (Lines{"Idle:Begin@0"}));
    world.Frame(kFrame);
    EXPECT_TRUE(TakeEvents().empty());
}

// Shoot (0.5 s) plays out into Recover (0.25 s at speed 2), then loops in Idle; every event fires once,
// whatever the frame length.
class FrameLength : public AnimatorWorld, public ::testing::WithParamInterface<float> {};

TEST_P(FrameLength, ChainOfStatesFiresEachPassedEventExactlyOnce) {
    const float frame = GetParam();
    animator->SetTrigger("Shoot");
    Run(2.0f, frame);
    // There is no Idle:Begin in front because the waiting trigger leaves Idle before its event at
    // 0 fires. Idle is entered at 0.5 + 0.25 = 0.75 s, and its one-second clip then gives events
    // at 0.75, 1.25 and 1.75 s. The next would come at 2.25 s, beyond even the 2.1 s that frames
    // of 0.3 s add up to.
    EXPECT_EQ(TakeEvents(), (Lines{"Shoot:Release@0.5", "Recover:Done@1", "Idle:Begin@0", "Idle:Half@0.5", "Idle:Begin@1"}));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->IsTriggerSet("Shoot"));
}

// The long frames cross state changes in the middle: the third frame of 1/3 s runs from 0.67 to 1
// s, so it holds both the end of Recover and the start of Idle at 0.75 s.
INSTANTIATE_TEST_SUITE_P(Frames, FrameLength, ::testing::Values(1.0f / 60.0f, 0.02f, 0.125f, 0.3f, 1.0f / 3.0f));

TEST_F(AnimatorWorld, ExitTimeTransitionsHappenWhenTheClipEnds) {
    animator->SetTrigger("Shoot");
    Run(0.45f);
    EXPECT_EQ(animator->CurrentStateName(), "Shoot");
    Run(0.1f);  // 0.55 s: Shoot ended at 0.5
    EXPECT_EQ(animator->CurrentStateName(), "Recover");
    EXPECT_NEAR(animator->NormalizedTime(), 0.2f, 0.05f);  // 0.05 s at speed 2 of a 0.5 s clip
    Run(0.25f);  // 0.8 s: Recover ended at 0.75
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Time left over after a clip's end is carried into the next state: 0.8 - 0.75 = 0.05 s of a
    // one-second clip.
    EXPECT_NEAR(animator->NormalizedTime(), 0.05f, 0.02f);
}

TEST_F(AnimatorWorld, TriggerIsConsumedByOneTransitionOnly) {
    animator->SetTrigger("Shoot");
    world.Frame(kFrame);
    EXPECT_TRUE(animator->IsInState("Shoot"));
    EXPECT_FALSE(animator->IsTriggerSet("Shoot"));
    Run(2.0f);  // back in Idle and staying there: the trigger was used up
    EXPECT_TRUE(animator->IsInState("Idle"));
    // The normalised time of a looping clip keeps counting instead of wrapping: about 2.02 s less
    // the 0.75 s spent in Shoot and Recover gives 1.27.
    EXPECT_GT(animator->NormalizedTime(), 1.0f);
}

TEST_F(AnimatorWorld, TriggerStaysPendingUntilATransitionCanUseIt) {
    animator->SetTrigger("Fall");
    world.Frame(kFrame);
    ASSERT_TRUE(animator->IsInState("Fall"));
    animator->SetTrigger("Shoot");  // Fall has no way to Shoot
    Run(3.0f);
    EXPECT_TRUE(animator->IsInState("Fall"));  // the exit also needs Grounded
    EXPECT_TRUE(animator->IsTriggerSet("Shoot"));
    EXPECT_GT(animator->NormalizedTime(), 1.0f);

    // The exit time was passed long ago. It still counts once the bool turns true, so the two
    // conditions need not be met in the same frame.
    animator->SetBool("Grounded", true);
    world.Frame(kFrame);  // Fall -> Idle, and at once Idle -> Shoot with the waiting trigger
    EXPECT_TRUE(animator->IsInState("Shoot"));
    EXPECT_FALSE(animator->IsTriggerSet("Shoot"));
}

TEST_F(AnimatorWorld, AnyStateTransitionLeavesEveryStateButDoesNotRestartItsTarget) {
    for (const char* state : {"Idle", "Shoot", "Recover"}) {
        // Each round ends in Fall, so Play has to put the animator back into the state under test
        // before the next trigger.
        animator->Play(state);
        animator->SetTrigger("Fall");
        world.Frame(kFrame);
        EXPECT_TRUE(animator->IsInState("Fall")) << "from " << state;
    }
    Run(0.5f);
    const float before = animator->NormalizedTime();
    animator->SetTrigger("Fall");  // "toSelf": false
    world.Frame(kFrame);
    // A restart would have put the time back to almost nothing, below the value reached after half
    // a second. As no transition took the trigger, it is still set.
    EXPECT_GT(animator->NormalizedTime(), before);
    EXPECT_TRUE(animator->IsTriggerSet("Fall"));
}

// One way to stop an animator and start it again. The lambdas below capture nothing, which is what
// lets them convert to a plain function pointer.
struct FreezeCase {
    const char* name;
    void (*freeze)(Animator&, bool frozen);
};

class Freeze : public AnimatorWorld, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Freeze, FrozenAnimatorKeepsItsTimeAndSendsNoEvents) {
    // Stops at 0.4, just short of Half at 0.5, so an animator that kept running through the next
    // second would give itself away with events as well as with its time.
    Run(0.4f);
    TakeEvents();
    const float time = animator->NormalizedTime();
    GetParam().freeze(*animator, true);
    animator->SetTrigger("Shoot");
    Run(1.0f);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(animator->NormalizedTime(), time);
    EXPECT_TRUE(animator->IsInState("Idle"));
    // Triggers are accepted while frozen and kept; the first frame after thawing uses this one.
    EXPECT_TRUE(animator->IsTriggerSet("Shoot"));

    GetParam().freeze(*animator, false);
    world.Frame(kFrame);
    EXPECT_TRUE(animator->IsInState("Shoot"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Freeze,
    ::testing::Values(FreezeCase{"disabled", [](Animator& a, bool frozen) { a.Enabled(!frozen); }},
                      FreezeCase{"inactive", [](Animator& a, bool frozen) { a.GetGameObject().SetActive(!frozen); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorWorld, PlayJumpsToANormalisedTimeAndFiresAnEventRightThere) {
    animator->Play("Idle", 0, 0.5f);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    world.Frame(kFrame);
    EXPECT_EQ(TakeEvents(), (Lines{"Idle:Half@0.5"}));

    // Layer -1 is accepted like layer 0. Starting beyond an event skips it, whereas a start
    // exactly on one, as above, fires it.
    animator->Play("Shoot", -1, 0.6f);  // past Release at 0.5
    EXPECT_TRUE(animator->IsInState("Shoot"));
    // 0.6 * 0.5 s + 0.15 s = 0.45 s, still inside Shoot.
    Run(0.15f);
    EXPECT_TRUE(TakeEvents().empty());
    Run(0.1f);  // 0.6 * 0.5 s + 0.25 s is past the end
    EXPECT_TRUE(animator->IsInState("Recover"));
}

TEST_F(AnimatorWorld, PlayOfAnUnknownStateOrLayerIsIgnoredAndLoggedOnce) {
    // Starts away from the default state and from time 0, so a bad call that reset or restarted
    // anything would show.
    animator->Play("Shoot", 0, 0.5f);
    for (int i = 0; i < 2; ++i) {
        animator->Play("Dance");
        animator->Play("Idle", 1);
    }
    EXPECT_TRUE(animator->IsInState("Shoot"));
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    EXPECT_EQ(log.Count("\"Dance\""), 1);
    EXPECT_EQ(log.Count("layer \"1\""), 1);
}

TEST_F(AnimatorWorld, UnknownTriggerIsIgnoredAndLoggedOnce) {
    animator->SetTrigger("Jump");
    animator->SetTrigger("Jump");
    world.Frame(kFrame);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(log.Count("no trigger named \"Jump\""), 1);
}

TEST_F(AnimatorWorld, ResetTriggerCancelsAPendingTrigger) {
    animator->Enabled(false);
    animator->SetTrigger("Shoot");
    animator->ResetTrigger("Shoot");
    animator->Enabled(true);
    // A trigger still pending would move Idle to Shoot in this very frame.
    world.Frame(kFrame);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorWorld, JumpInsideAnEventHandlerEndsThatFramesEvents) {
    animator->Play("Idle", 0, 0.4f);
    world.Frame(kFrame);
    journal->onEvent = [&](std::string_view function) {
        if (function == "Half") animator->Play("Shoot");
    };
    world.Frame(0.3f);  // passes Half at 0.5, then jumps
    EXPECT_EQ(TakeEvents(), (Lines{"Idle:Half@0.5"}));
    EXPECT_TRUE(animator->IsInState("Shoot"));
    // The rest of the long frame is dropped, not played in Shoot. About 0.2 s remained after Half,
    // which would have left a time well above 0.
    EXPECT_EQ(animator->NormalizedTime(), 0.0f);
    journal->onEvent = nullptr;
    // Release lies at 0.25 s of the half-second clip, so 0.3 s passes it and stops before the end.
    Run(0.3f);
    EXPECT_EQ(TakeEvents(), (Lines{"Shoot:Release@0.5"}));
}

class CountingReceiver final : public Component, public AnimationEventReceiver {
public:
    // Counts the event, then returns false through the comma operator, so it hears everything and
    // claims to know nothing.
    bool OnAnimationEvent(std::string_view) override { return ++calls, false; }
    int calls = 0;
};

TEST_F(AnimatorWorld, EveryReceiverHearsEachEventAndAnUnheardOneIsLoggedOnce) {
    auto& second = object.AddComponent<CountingReceiver>();
    GameObject& other = world.CreateGameObject("Other");
    other.AddComponent<Animator>().Controller("sample.json");
    auto& deaf = other.AddComponent<CountingReceiver>();
    Run(1.25f);  // Begin at 0 and 1, Half at 0.5
    EXPECT_EQ(journal->lines.size(), 3u);
    EXPECT_EQ(second.calls, 3);
    EXPECT_EQ(deaf.calls, 3);
    EXPECT_EQ(log.Count("Hero"), 0);  // the journal knows them
    // Begin fires twice on this object but is reported once. Half gets a report of its own, so the
    // limit holds for each event name, not for the object as a whole.
    EXPECT_EQ(log.Count("Other (sample.json): no receiver knows the animation event \"Begin\""), 1);
    EXPECT_EQ(log.Count("\"Half\""), 1);
}

TEST(AnimatorTrace, TriggersAreTracedWithTheObjectOrAsUiTriggers) {
    test_support::LogCapture log;
    test_support::TraceCapture capture;
    // A reference, not a copy: it has to show what is written to the capture later on.
    const std::string& trace = capture.text;
    {
        World world;
        Animator& hero = world.CreateGameObject("Hero").AddComponent<Animator>();
        hero.Controller("sample.json");
        Animator& canvas = world.CreateGameObject("Canvas").AddComponent<Animator>();
        canvas.TraceAs("ui");
        canvas.Controller("sample.json");
        world.Frame(1.0f / 60.0f);
        hero.SetTrigger("Shoot");
        canvas.SetTrigger("Wave");
        hero.SetTrigger("NoSuchTrigger");  // what the game fired is traced, known or not
    }
    // The closing brace in the search text also pins the name as the last field of the record.
    EXPECT_NE(trace.find(R"("event":"anim_trigger","object":"Hero","name":"Shoot"})"), std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("event":"ui_trigger","name":"Wave"})"), std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("event":"anim_trigger","object":"Hero","name":"NoSuchTrigger"})"), std::string::npos) << trace;
    EXPECT_EQ(trace.find(R"("object":"Canvas")"), std::string::npos) << trace;
}

TEST(AnimatorCopy, TemplateCopyStartsFromTheDefaultStateOfTheSameController) {
    test_support::LogCapture log;
    World world;
    RegisterAnimComponents();
    GameObject& original = world.CreateGameObject("Original");
    Animator& animator = original.AddComponent<Animator>();
    animator.Controller("sample.json");
    animator.TraceAs("ui");
    // Moves the original off its default state, so the copy being in Idle proves that the playing
    // state is not copied along with the controller and the trace kind.
    animator.Play("Fall");
    GameObject& copy = world.Instantiate(original);
    Animator* copied = copy.GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->ControllerData(), animator.ControllerData());
    EXPECT_EQ(copied->TraceAs(), "ui");
    EXPECT_TRUE(copied->IsInState("Idle"));
}

}  // namespace
}  // namespace engine
