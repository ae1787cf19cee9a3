/*
 * Drives one input component in a real world with hand-built input snapshots and checks the exact
 * list of events that each frame raises. A builder function makes the snapshot,
 * `InputJournal::Frame` assigns it to the world, runs one frame and hands back what the
 * subscribers wrote. The component carries its press, its start point and its last sample from
 * frame to frame, so the frames of a scenario depend on the ones before them and must run in
 * order. The tests after the scenarios look at the state left by a release, handler order, event
 * cleaning and the registered instance.
 */
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/input/user_input.h"

namespace {

using engine::InputState;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using Ortelune::TouchType;
using Ortelune::UserInput;

// ---- input snapshots, as platforms fill them

// A touch screen that also reports the first touch as pointer button 0.
InputState FingerDown(Vector2 p) {
    // Down and held are both set because the press step and the hold step each react to their own
    // flag: this one snapshot yields PressDown and HoldDown in the same frame.
    InputState s;
    s.touchSupported = true;
    s.pointerDown = s.pointerHeld = true;
    s.pointerPosition = s.firstTouchPosition = p;
    s.touchCount = 1;
    s.firstTouchPhase = TouchPhase::Began;
    return s;
}
InputState FingerHeld(Vector2 p, TouchPhase phase) {
    InputState s = FingerDown(p);
    // Only the down flag is dropped. The pointer stays held and the touch count stays 1, so the
    // press goes on without a second PressDown.
    s.pointerDown = false;
    s.firstTouchPhase = phase;
    return s;
}
InputState FingerUp(Vector2 p) {
    InputState s = FingerDown(p);
    // The touch count stays 1 here, so it is the button-up flag that ends the press, not the
    // absence of touches.
    s.pointerDown = s.pointerHeld = false;
    s.pointerUp = true;
    s.firstTouchPhase = TouchPhase::Ended;
    return s;
}
InputState NothingOnTouchScreen() {
    // The touch count keeps its default, which the component takes as no touches. With touch
    // supported, that alone ends a running press.
    InputState s;
    s.touchSupported = true;
    return s;
}
// Touches without any pointer report.
InputState Touch(TouchPhase phase, Vector2 p, int count = 1) {
    InputState s = NothingOnTouchScreen();
    s.touchCount = count;
    s.firstTouchPhase = phase;
    s.firstTouchPosition = p;
    s.pointerPosition = {999, 999};  // somewhere else: the touch must win
    return s;
}
// A pointer on a platform that reports whether it has touch at all.
InputState Pointer(bool down, bool held, bool up, Vector2 p, bool touchSupported) {
    InputState s;
    // This flag decides whether a frame without touches counts as a release. When it is false, a
    // held button is one long press; when it is true, the same button is released in every frame.
    s.touchSupported = touchSupported;
    s.pointerDown = down;
    s.pointerHeld = held;
    s.pointerUp = up;
    s.pointerPosition = p;
    return s;
}

// Default stream formatting prints whole floats without a decimal point, so {100, 200} becomes
// "100,200,0". The expected strings rely on that, which is why the scenarios use whole
// coordinates.
std::string Format(Vector3 v) {
    std::ostringstream out;
    out << v.x << "," << v.y << "," << v.z;
    return out.str();
}

// There is no default label, so a compiler that checks enum switches can point out an enumerator
// left out here. The final return serves values outside the four.
const char* Name(TouchType type) {
    switch (type) {
        case TouchType::PressDown: return "PressDown";
        case TouchType::HoldPressDown: return "HoldPressDown";
        case TouchType::PressUp: return "PressUp";
        case TouchType::None: return "None";
    }
    return "?";
}

// A world with one UserInput whose six events write into a journal; the touch handler also notes the
// pointer position it sees.
class InputJournal {
public:
    // The handlers capture `this`, so a journal must stay where it was built; copying or moving it
    // would leave them writing into the old object. The component belongs to the world, and
    // `input` merely points at it.
    InputJournal() {
        input = &world.CreateGameObject("Input").AddComponent<UserInput>();
        input->PressDownEvent.Add([this] { lines.push_back("PressDown"); });
        input->HoldDownEvent.Add([this] { lines.push_back("HoldDown"); });
        input->PressUpEvent.Add([this] { lines.push_back("PressUp"); });
        // The position is read while the handler runs, not after the frame. That is how "Touch
        // PressUp @0,0,0" shows that the pointer is already zeroed when the release is announced.
        input->TouchEvent.Add([this](TouchType type) {
            lines.push_back(std::string("Touch ") + Name(type) + " @" + Format(input->MousePosition()));
        });
        input->MovementEvent.Add([this](Vector3 v) { lines.push_back("Move " + Format(v)); });
        input->MovementFromMainStartEvent.Add([this](Vector3 v) { lines.push_back("FromStart " + Format(v)); });
    }

    // Swapping with an empty vector returns this frame's lines and clears the journal in one step,
    // so no event is counted in two frames. A silent frame returns an empty vector.
    std::vector<std::string> Frame(const InputState& state) {
        // The whole snapshot is replaced, so a down or up flag from the previous frame cannot
        // linger.
        world.Input() = state;
        world.Frame(1 / 60.f);
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    engine::World world;
    UserInput* input;
    std::vector<std::string> lines;
};

// `events` is compared as a whole: order, count and text must all match. `what` serves only as the
// failure message.
struct FrameCase {
    const char* what;
    InputState input;
    std::vector<std::string> events;
};

struct Scenario {
    const char* name;
    std::vector<FrameCase> frames;
};

// Defined above its users, so it is initialized before any later initializer in this file that
// reads it.
const std::vector<std::string> kNone;

// Move is the step from the last sample and FromStart the distance from the contact point. In the
// first scenario, a finger that went down at {100, 200} goes from {110, 230} to {105, 240}, which
// gives Move -5,10,0 and FromStart 5,40,0. Without a press-down step both points are still zero,
// so a touch first seen at {50, 60} reports 50,60,0 for both; at {55, 60} Move is 5,0,0 but
// FromStart is 55,60,0.
std::vector<Scenario> Scenarios() {
    const TouchPhase moved = TouchPhase::Moved;
    const TouchPhase still = TouchPhase::Stationary;
    return {
        {"TouchScreenWithButtonZero",
         {
             {"finger comes down", FingerDown({100, 200}),
              {"PressDown", "Touch PressDown @100,200,0", "HoldDown", "Touch HoldPressDown @100,200,0", "Move 0,0,0",
               "FromStart 0,0,0"}},
             {"moves", FingerHeld({110, 230}, moved),
              {"HoldDown", "Touch HoldPressDown @110,230,0", "Move 10,30,0", "FromStart 10,30,0"}},
             {"rests", FingerHeld({110, 230}, still),
              {"HoldDown", "Touch HoldPressDown @110,230,0", "Move 0,0,0", "FromStart 10,30,0"}},
             {"moves back", FingerHeld({105, 240}, moved),
              {"HoldDown", "Touch HoldPressDown @105,240,0", "Move -5,10,0", "FromStart 5,40,0"}},
             {"lifts", FingerUp({105, 240}), {"PressUp", "Touch PressUp @0,0,0"}},
             {"nothing", NothingOnTouchScreen(), kNone},
         }},
        {"TouchesAlone",
         {
             {"began: only the press-down step", Touch(TouchPhase::Began, {100, 200}),
              {"PressDown", "Touch PressDown @100,200,0"}},
             {"moved, a second finger too", Touch(moved, {120, 200}, 2),
              {"HoldDown", "Touch HoldPressDown @120,200,0", "Move 20,0,0", "FromStart 20,0,0"}},
             {"stationary", Touch(still, {120, 200}),
              {"HoldDown", "Touch HoldPressDown @120,200,0", "Move 0,0,0", "FromStart 20,0,0"}},
             {"ended is still a touch", Touch(TouchPhase::Ended, {120, 200}), kNone},
             {"first frame without touches", NothingOnTouchScreen(), {"PressUp", "Touch PressUp @0,0,0"}},
             {"and no more", NothingOnTouchScreen(), kNone},
         }},
        {"TouchFirstSeenMoved",
         {
             {"measured from zero", Touch(moved, {50, 60}),
              {"HoldDown", "Touch HoldPressDown @50,60,0", "Move 50,60,0", "FromStart 50,60,0"}},
             {"then from the last sample", Touch(moved, {55, 60}),
              {"HoldDown", "Touch HoldPressDown @55,60,0", "Move 5,0,0", "FromStart 55,60,0"}},
             {"gone", NothingOnTouchScreen(), {"PressUp", "Touch PressUp @0,0,0"}},
         }},
        {"FingerLostWithoutRelease",
         {
             {"down", FingerDown({10, 10}),
              {"PressDown", "Touch PressDown @10,10,0", "HoldDown", "Touch HoldPressDown @10,10,0", "Move 0,0,0",
               "FromStart 0,0,0"}},
             {"held", FingerHeld({12, 10}, moved),
              {"HoldDown", "Touch HoldPressDown @12,10,0", "Move 2,0,0", "FromStart 2,0,0"}},
             {"no touch, no button-up", NothingOnTouchScreen(), {"PressUp", "Touch PressUp @0,0,0"}},
         }},
        {"DesktopPointerHeldIsOnePress",
         {
             {"button down", Pointer(true, true, false, {10, 20}, false),
              {"PressDown", "Touch PressDown @10,20,0", "HoldDown", "Touch HoldPressDown @10,20,0", "Move 0,0,0",
               "FromStart 0,0,0"}},
             {"held, moved", Pointer(false, true, false, {15, 20}, false),
              {"HoldDown", "Touch HoldPressDown @15,20,0", "Move 5,0,0", "FromStart 5,0,0"}},
             {"held, still", Pointer(false, true, false, {15, 20}, false),
              {"HoldDown", "Touch HoldPressDown @15,20,0", "Move 0,0,0", "FromStart 5,0,0"}},
             {"button up", Pointer(false, false, true, {15, 20}, false), {"PressUp", "Touch PressUp @0,0,0"}},
             {"idle", Pointer(false, false, false, {30, 30}, false), kNone},
         }},
        // A touch platform keeps the no-touch clause as it stands, even for a plain pointer.
        {"PointerAloneOnATouchPlatform",
         {
             {"button down ends at once", Pointer(true, true, false, {10, 20}, true),
              {"PressDown", "Touch PressDown @10,20,0", "HoldDown", "Touch HoldPressDown @10,20,0", "Move 0,0,0",
               "FromStart 0,0,0", "PressUp", "Touch PressUp @0,0,0"}},
             {"held: a new press measured from zero", Pointer(false, true, false, {15, 20}, true),
              {"HoldDown", "Touch HoldPressDown @15,20,0", "Move 15,20,0", "FromStart 15,20,0", "PressUp",
               "Touch PressUp @0,0,0"}},
         }},
    };
}

// Found by the test library through the namespace of `Scenario`; without it, failure output would
// show the raw bytes of the struct.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class EventOrder : public ::testing::TestWithParam<Scenario> {};

// A fresh journal for each scenario keeps a press from leaking into the next. A mismatch does not
// stop the loop, so later frames are still compared.
TEST_P(EventOrder, FrameByFrame) {
    InputJournal journal;
    for (const FrameCase& frame : GetParam().frames) EXPECT_EQ(journal.Frame(frame.input), frame.events) << frame.what;
}

// The scenario name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Devices, EventOrder, ::testing::ValuesIn(Scenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UserInputState, AReleaseKeepsTheLastMovementsAndZeroesThePointer) {
    InputJournal journal;
    journal.Frame(FingerDown({100, 100}));
    journal.Frame(FingerHeld({130, 90}, TouchPhase::Moved));
    journal.Frame(FingerHeld({140, 95}, TouchPhase::Moved));
    EXPECT_TRUE(journal.input->IsPressing());
    // The release adds no sample. Movement therefore stays at the last step, {140, 95} minus {130,
    // 90}, and the distance from the start at {140, 95} minus {100, 100}.
    journal.Frame(FingerUp({140, 95}));

    EXPECT_FALSE(journal.input->IsPressing());
    EXPECT_EQ(journal.input->Movement(), (Vector3{10, 5, 0}));
    EXPECT_EQ(journal.input->MovementFromMainStartPos(), (Vector3{40, -5, 0}));
    EXPECT_EQ(journal.input->MousePosition(), Vector3());

    // The next press starts from its own contact point.
    journal.Frame(FingerDown({500, 500}));
    // The contact point serves as both start and last sample, so the jump from the old position to
    // {500, 500} is not reported as movement.
    EXPECT_EQ(journal.input->Movement(), Vector3());
    journal.Frame(FingerHeld({501, 503}, TouchPhase::Moved));
    EXPECT_EQ(journal.input->MovementFromMainStartPos(), (Vector3{1, 3, 0}));
}

TEST(UserInputState, SubscribersAreCalledInSubscriptionOrder) {
    InputJournal journal;
    UserInput& input = *journal.input;
    // The journal's own handler was subscribed in its constructor and so comes first. The value
    // returned by `Add` is the key for removing this handler later.
    const auto second = input.TouchEvent.Add([&](TouchType) { journal.lines.push_back("second"); });
    input.TouchEvent.Add([&](TouchType) { journal.lines.push_back("third"); });
    // Emptying these events leaves only touch lines to compare. PressUp can stay, since neither
    // frame here ends a press.
    input.PressDownEvent.Clear();
    input.HoldDownEvent.Clear();
    input.MovementEvent.Clear();
    input.MovementFromMainStartEvent.Clear();

    EXPECT_EQ(journal.Frame(Touch(TouchPhase::Began, {1, 2})),
              (std::vector<std::string>{"Touch PressDown @1,2,0", "second", "third"}));
    // Taking out the middle handler must leave the other two in their order.
    input.TouchEvent.Remove(second);
    EXPECT_EQ(journal.Frame(Touch(TouchPhase::Stationary, {1, 2})),
              (std::vector<std::string>{"Touch HoldPressDown @1,2,0", "third"}));
}

TEST(UserInputCleanEvents, LeavesEachEventWithOneDoNothingHandlerAheadOfLaterOnes) {
    InputJournal journal;
    UserInput& input = *journal.input;
    input.CleanEvents();
    // A count of one cannot tell the do-nothing handler from the journal's own; the silent frame
    // below does that.
    for (std::size_t count : {input.MovementEvent.Count(), input.MovementFromMainStartEvent.Count(),
                              input.PressDownEvent.Count(), input.HoldDownEvent.Count(), input.PressUpEvent.Count(),
                              input.TouchEvent.Count()})
        EXPECT_EQ(count, 1u);

    EXPECT_EQ(journal.Frame(FingerDown({5, 5})), kNone);  // the old subscribers are gone
    input.PressUpEvent.Add([&] { journal.lines.push_back("late"); });
    EXPECT_EQ(journal.Frame(FingerUp({5, 5})), (std::vector<std::string>{"late"}));
    // The do-nothing handler and "late" make two.
    EXPECT_EQ(input.PressUpEvent.Count(), 2u);

    input.CleanEvents();  // a second clean leaves one again
    EXPECT_EQ(input.PressUpEvent.Count(), 1u);
}

TEST(UserInputInstance, TheFirstLiveOneWinsAndALaterOneStaysUnregisteredButAlive) {
    engine::World world;
    auto& first = world.CreateGameObject("First").AddComponent<UserInput>();
    auto& second = world.CreateGameObject("Second").AddComponent<UserInput>();
    EXPECT_EQ(UserInput::Instance.Get(), &first);
    // A whole frame passes before the check, so a removal of the second object that was put off
    // until later in the frame would show as well.
    world.Frame(1 / 60.f);
    ASSERT_NE(world.Find("Second"), nullptr);
    EXPECT_EQ(world.Find("Second")->GetComponent<UserInput>(), &second);

    world.Destroy(first.GetGameObject());
    world.Frame(1 / 60.f);
    EXPECT_FALSE(UserInput::Instance);  // the survivor registered at its own creation only
    // Registration happens at creation if no live instance holds the place, so the third takes it
    // although the second is older and still alive.
    auto& third = world.CreateGameObject("Third").AddComponent<UserInput>();
    EXPECT_EQ(UserInput::Instance.Get(), &third);
}

}  // namespace
