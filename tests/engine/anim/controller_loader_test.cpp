/*
 * Checks how the text of an animator controller becomes an AnimatorController, and how controller
 * files are found, limited and remembered. The parse tests hand JSON straight to
 * ParseAnimatorControllerText and look at either the error or the resulting states, transitions
 * and curves, which refer to each other by index. The file tests point the content folder at a
 * scratch folder, write files under its anim folder and go through LoadAnimatorController. The
 * last two tests also play such files in a world, to check that extreme but loadable controllers
 * keep a frame's work bounded and are logged once.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/anim.h"
#include "engine/core/content.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// One text that must be refused. The error is matched as a part of the message, so a row can leave
// out the file name or the closing state name where these are not its point.
struct BadController {
    const char* name;
    const char* json;
    const char* error;  // expected part of the message
};

class ControllerErrors : public ::testing::TestWithParam<BadController> {};

// A failed load gives no controller at all, never a half-filled one, and its message starts with
// the file name passed to the parser.
TEST_P(ControllerErrors, NameTheFileAndTheField) {
    AnimatorControllerLoad load = ParseAnimatorControllerText(GetParam().json, "bad.json");
    EXPECT_FALSE(load.Ok());
    EXPECT_EQ(load.controller, nullptr);
    EXPECT_NE(load.error.find(GetParam().error), std::string::npos) << load.error;
    // rfind with position 0 can match only at the very start, so this is a prefix test and not a
    // search.
    EXPECT_EQ(load.error.rfind("bad.json: ", 0), 0u) << load.error;
}

// Both macros rely on the compiler joining neighbouring string literals, which is why they can be
// dropped between pieces of raw text. CLIP is a whole valid clip field for rows whose mistake lies
// elsewhere. Macros ignore namespaces, so both are undefined after the table.
#define CLIP R"("clip": {"length": 1})"
// One state "A" whose one-second clip has one curve with the given fields.
#define CURVE(fields) R"({"states": [{"name": "A", "clip": {"length": 1, "curves": [{)" fields R"(}]}}]})"
// Names become parts of test names, so they must be unique and hold only letters, digits and
// underscores. A load returns a single error, so a row with two mistakes would depend on the order
// of the checks. Numbers are expected as the JSON library prints them: 1e12 comes back as
// 1000000000000.0 and 1e-9 as 1e-09. Columns count from 1: in the malformed row two spaces, eight
// characters for the quoted key, a colon, a space and the bracket put the stray comma in column
// 14. 1e400 fails while parsing because a double ends near 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerErrors,
    ::testing::Values(
        BadController{"no_states", "{}", "bad.json: states: missing"},
        BadController{"empty_states", R"({"states": []})", "states: expected a non-empty array"},
        BadController{"unknown_top_field", R"({"states": [{"name": "A", )" CLIP R"(}], "layers": 2})", "bad.json: layers: unknown field"},
        BadController{"unknown_state_field", R"({"states": [{"name": "A", "colour": 1, )" CLIP R"(}]})", "states[0].colour: unknown field"},
        BadController{"state_without_name", R"({"states": [{)" CLIP R"(}]})", "states[0].name: missing"},
        BadController{"state_without_clip", R"({"states": [{"name": "A"}]})", "states[0].clip: missing"},
        BadController{"zero_length", R"({"states": [{"name": "A", "clip": {"length": 0}}]})",
                      "states[0].clip.length: expected a number of at least 0.001, got 0 (state \"A\")"},
        // Shorter than a millisecond, or faster than a thousand times: an event would fire thousands of times a frame.
        BadController{"length_below_a_millisecond",
                      R"({"states": [{"name": "Run", "clip": {"length": 1e-9, "loop": true, "events": [{"time": 0, "function": "F"}]}}]})",
                      "bad.json: states[0].clip.length: expected a number of at least 0.001, got 1e-09 (state \"Run\")"},
        BadController{"speed_beyond_a_thousand", R"({"states": [{"name": "Run", "speed": 1e12, )" CLIP R"(}]})",
                      "bad.json: states[0].speed: expected a number from 0 to 1000, got 1000000000000.0 (state \"Run\")"},
        BadController{"length_as_text", R"({"states": [{"name": "A", "clip": {"length": "1"}}]})", "states[0].clip.length: expected a number, got a string"},
        BadController{"negative_speed", R"({"states": [{"name": "A", "speed": -1, )" CLIP R"(}]})", "states[0].speed: expected a number from 0 to 1000, got -1 (state \"A\")"},
        BadController{"loop_as_number", R"({"states": [{"name": "A", "clip": {"length": 1, "loop": 1}}]})", "states[0].clip.loop: expected a boolean"},
        BadController{"event_after_end", R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 1.5, "function": "F"}]}}]})",
                      "states[0].clip.events[0].time: lies after the clip's end"},
        BadController{"event_without_function", R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 0.5}]}}]})",
                      "states[0].clip.events[0].function: missing"},
        BadController{"twin_states", R"({"states": [{"name": "A", )" CLIP R"(}, {"name": "A", )" CLIP R"(}]})", "states[1].name: \"A\" names two states"},
        BadController{"state_named_any", R"({"states": [{"name": "Any", )" CLIP R"(}]})", "states[0].name: \"Any\" is reserved"},
        BadController{"unknown_default", R"({"defaultState": "B", "states": [{"name": "A", )" CLIP R"(}]})", "defaultState: no state named \"B\""},
        BadController{"twin_triggers", R"({"triggers": ["T", "T"], "states": [{"name": "A", )" CLIP R"(}]})", "triggers[1]: \"T\" is listed twice"},
        BadController{"transition_to_nowhere", R"({"states": [{"name": "A", )" CLIP R"(}], "transitions": [{"from": "Any", "to": "B", "trigger": "T"}]})",
                      "transitions[0].to: no state named \"B\""},
        BadController{"transition_from_nowhere", R"({"states": [{"name": "A", )" CLIP R"(}], "transitions": [{"from": "C", "to": "A", "trigger": "T"}]})",
                      "transitions[0].from: no state named \"C\""},
        BadController{"transition_without_condition", R"({"states": [{"name": "A", )" CLIP R"(}], "transitions": [{"from": "A", "to": "A"}]})",
                      "transitions[0]: needs a trigger, an exitTime or bools"},
        BadController{"negative_exit_time", R"({"states": [{"name": "A", )" CLIP R"(}], "transitions": [{"from": "A", "to": "A", "exitTime": -1}]})",
                      "transitions[0].exitTime: expected a number of at least 0"},
        BadController{"undeclared_bool", R"({"states": [{"name": "A", )" CLIP R"(}], "transitions": [{"from": "A", "to": "A", "bools": {"Up": true}}]})",
                      "transitions[0].bools.Up: not listed in \"bools\""},
        BadController{"curve_unknown_property", CURVE(R"("property": "colour", "keys": [{"time": 0, "value": 1}])"),
                      "states[0].clip.curves[0].property: unknown property \"colour\" (position, rotation, scale, fieldOfView, pose.leftArm"},
        BadController{"curve_unknown_joint", CURVE(R"("property": "pose.tail", "keys": [{"time": 0, "value": 1}])"),
                      "curves[0].property: unknown property \"pose.tail\""},
        BadController{"curve_without_property", CURVE(R"("keys": [{"time": 0, "value": 1}])"), "curves[0].property: missing (state \"A\")"},
        BadController{"curve_without_keys", CURVE(R"("property": "fieldOfView", "keys": [])"),
                      "curves[0].keys: expected a non-empty array of keys (state \"A\")"},
        BadController{"curve_unknown_field", CURVE(R"("property": "scale", "tangent": 1, "keys": [{"time": 0, "value": [1, 1, 1]}])"),
                      "curves[0].tangent: unknown field"},
        BadController{"key_after_end", CURVE(R"("property": "fieldOfView", "keys": [{"time": 1.5, "value": 1}])"),
                      "curves[0].keys[0].time: lies after the clip's end (1.5 > length) (state \"A\")"},
        BadController{"keys_out_of_order", CURVE(R"("property": "fieldOfView", "keys": [{"time": 0.5, "value": 1}, {"time": 0.5, "value": 2}])"),
                      "curves[0].keys[1].time: keys must come in rising time order (0.5 is not after the key before) (state \"A\")"},
        BadController{"key_without_value", CURVE(R"("property": "fieldOfView", "keys": [{"time": 0}])"), "curves[0].keys[0].value: missing"},
        BadController{"vector_as_number", CURVE(R"("property": "position", "keys": [{"time": 0, "value": 1}])"),
                      "curves[0].keys[0].value: expected three numbers [x, y, z], got 1 (state \"A\")"},
        BadController{"vector_too_short", CURVE(R"("property": "rotation", "keys": [{"time": 0, "value": [90, 0]}])"),
                      "curves[0].keys[0].value: expected three numbers [x, y, z], got an array of 2"},
        BadController{"number_as_vector", CURVE(R"("property": "pose.lift", "keys": [{"time": 0, "value": [1, 1, 1]}])"),
                      "curves[0].keys[0].value: expected a number, got an array"},
        BadController{"unknown_ease", CURVE(R"("property": "scale", "keys": [{"time": 0, "value": [1, 1, 1], "ease": "bouncy"}])"),
                      "curves[0].keys[0].ease: unknown ease \"bouncy\" (linear, smooth, in, out, step)"},
        BadController{"twin_curves", R"({"states": [{"name": "A", "clip": {"length": 1, "curves": [)"
                                     R"({"path": "Body", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]},)"
                                     R"({"path": "Body", "property": "scale", "keys": [{"time": 1, "value": [2, 2, 2]}]}]}}]})",
                      "curves[1].property: a second curve for the same property of \"Body\""},
        BadController{"pose_on_a_path", CURVE(R"("path": "Arm", "property": "pose.lean", "keys": [{"time": 0, "value": 1}])"),
                      "curves[0].path: a pose curve belongs to the animator's own figure"},
        BadController{"path_with_empty_name", CURVE(R"("path": "Body//Lid", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}])"),
                      "curves[0].path: expected names joined by '/'"},
        BadController{"curve_error_names_its_state", R"({"states": [{"name": "A", )" CLIP R"(}, {"name": "Take", "clip": {"length": 1, "curves": [)"
                                                     R"({"property": "scale", "keys": [{"time": 0, "value": "big"}]}]}}]})",
                      "bad.json: states[1].clip.curves[0].keys[0].value: expected three numbers [x, y, z], got a string (state \"Take\")"},
        BadController{"malformed_json", "{\n  \"states\": [,]\n}", "bad.json: line 2, column 14: malformed JSON"},
        BadController{"number_beyond_double", R"({"states": [{"name": "A", "clip": {"length": 1e400}}]})",
                      "bad.json: malformed JSON: number overflow parsing \"1e400\""}),
    [](const auto& info) { return std::string(info.param.name); });
#undef CLIP
#undef CURVE

TEST(ControllerParse, ReadsCurvesAndNamesEachAnimatedPathOnce) {
    // State A animates Body and then the animator's own object; state B does the same with other
    // properties. That makes two targets for four curves.
    AnimatorControllerLoad load = ParseAnimatorControllerText(R"({"states": [
        {"name": "A", "clip": {"length": 1, "curves": [
          {"path": "Body", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1], "ease": "smooth"}, {"time": 1, "value": [2, 1, 2]}]},
          {"property": "pose.rightArm", "keys": [{"time": 0.5, "value": 90, "ease": "step"}]}]}},
        {"name": "B", "clip": {"length": 1, "curves": [
          {"path": "Body", "property": "position", "keys": [{"time": 0, "value": [0, 1, 0]}]},
          {"property": "fieldOfView", "keys": [{"time": 0, "value": -5}]}]}}]})",
                                                              "good.json");
    // The controller is null when loading fails, so the test has to stop here instead of going on
    // to dereference it.
    ASSERT_TRUE(load.Ok()) << load.error;
    const AnimatorController& c = *load.controller;
    // Targets are listed in order of first use over all states, and the curves without a path
    // share one entry. The curves hold an index into this list, so its order is part of the
    // result.
    EXPECT_EQ(c.curveTargets, (std::vector<std::string>{"Body", ""}));
    const auto& a = c.states[0].clip.curves;
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].property, CurveProperty::Scale);
    EXPECT_EQ(a[0].target, 0);
    ASSERT_EQ(a[0].keys.size(), 2u);
    EXPECT_EQ(a[0].keys[0].ease, CurveEase::Smooth);
    EXPECT_EQ(a[0].keys[1].value, (Vector3{2, 1, 2}));
    EXPECT_EQ(a[1].property, CurveProperty::Pose);
    // The part after "pose." ends up in channel, while property only says that it is a pose curve.
    EXPECT_EQ(a[1].channel, PoseChannel::RightArm);
    EXPECT_EQ(a[1].keys[0].ease, CurveEase::Step);
    const auto& b = c.states[1].clip.curves;
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].target, 0) << "the same path, the same target";
    // This curve has no path either, so it shares index 1 with the pose curve of state A although
    // it sits in another state.
    EXPECT_EQ(b[1].target, 1);
    // A property with a single number keeps it in x of the same vector that position, rotation and
    // scale use.
    EXPECT_FLOAT_EQ(b[1].keys[0].value.x, -5);
}

TEST(ControllerParse, EveryShippedControllerLoads) {
    // Takes whatever the anim folder holds, so a new controller is covered without touching this
    // test, and anything else put there has to load as a controller too.
    for (const auto& entry : std::filesystem::directory_iterator(ContentDir() / "anim")) {
        // The loader wants a name relative to the anim folder, not the full path the iterator
        // gives.
        const std::string name = entry.path().filename().string();
        AnimatorControllerLoad load = LoadAnimatorController(name);
        // EXPECT rather than ASSERT, so one broken controller does not hide the errors of the
        // others.
        EXPECT_TRUE(load.Ok()) << load.error;
    }
}

TEST(ControllerParse, ReadsStatesTransitionsAndParameters) {
    // Things are deliberately out of order or left out here: the default is the second state, the
    // later event comes first, one clip has no name and the trigger Stop is not declared.
    AnimatorControllerLoad load = ParseAnimatorControllerText(R"({
        "defaultState": "Run", "triggers": ["Declared"], "bools": ["Up"],
        "states": [
          {"name": "Idle", "clip": {"length": 2, "loop": true,
            "events": [{"time": 1.5, "function": "Late"}, {"time": 0.5, "function": "Early"}]}},
          {"name": "Run", "speed": 1.5, "clip": {"name": "run_cycle", "length": 0.8}}],
        "transitions": [
          {"from": "Any", "to": "Idle", "trigger": "Stop", "toSelf": false},
          {"from": "Run", "to": "Idle", "exitTime": 2, "bools": {"Up": false}}]})",
                                                              "good.json");
    ASSERT_TRUE(load.Ok()) << load.error;
    const AnimatorController& c = *load.controller;
    EXPECT_EQ(c.name, "good.json");
    // Stored as an index into states; Run is the second one.
    EXPECT_EQ(c.defaultState, 1);
    // A trigger named only by a transition is added after the declared ones. Bools are stricter:
    // one that is not listed is an error, as the undeclared_bool row shows.
    EXPECT_EQ(c.triggers, (std::vector<std::string>{"Declared", "Stop"}));
    ASSERT_EQ(c.states.size(), 2u);
    EXPECT_EQ(c.states[0].clip.name, "Idle");  // a clip without a name takes its state's
    EXPECT_TRUE(c.states[0].clip.loop);
    ASSERT_EQ(c.states[0].clip.events.size(), 2u);
    EXPECT_EQ(c.states[0].clip.events[0].function, "Early");  // sorted by time
    EXPECT_EQ(c.states[1].clip.name, "run_cycle");
    EXPECT_FLOAT_EQ(c.states[1].speed, 1.5f);
    ASSERT_EQ(c.transitions.size(), 2u);
    // Any is no entry in states but a marker value, so from must be compared with kAnyState before
    // it is used as an index.
    EXPECT_EQ(c.transitions[0].from, AnimatorTransition::kAnyState);
    // An index into triggers: Declared is 0, Stop is 1.
    EXPECT_EQ(c.transitions[0].trigger, 1);
    EXPECT_FALSE(c.transitions[0].toSelf);
    // Leaving exitTime out must stay distinct from an exit time of 0, which is allowed and means
    // that the transition may be taken at once.
    EXPECT_FALSE(c.transitions[0].HasExitTime());
    EXPECT_EQ(c.transitions[1].from, 1);
    // Exit times count in clip lengths and may exceed 1. Here 2 means two full runs of the 0.8 s
    // clip.
    EXPECT_FLOAT_EQ(c.transitions[1].exitTime, 2.0f);
    ASSERT_EQ(c.transitions[1].bools.size(), 1u);
    // The wanted value is kept along with the bool, so a transition can also ask for a bool to be
    // false.
    EXPECT_FALSE(c.transitions[1].bools[0].value);
}

TEST(ControllerParse, ShippedSampleLoads) {
    AnimatorControllerLoad load = LoadAnimatorController("sample.json");
    ASSERT_TRUE(load.Ok()) << load.error;
    // The index is signed while operator[] takes an unsigned size, hence the cast. The animator
    // tests start from this state.
    EXPECT_EQ(load.controller->states[static_cast<std::size_t>(load.controller->defaultState)].name, "Idle");
}

// Controller files in a scratch content folder.
class ControllerFiles : public ::testing::Test {
protected:
    // The old folder is saved in the initialiser list, before the body replaces it. Saving it
    // after SetContentDir would only keep the scratch folder.
    ControllerFiles() : _previous(ContentDir()) {
        std::filesystem::create_directories(_dir / "anim");
        SetContentDir(_dir);
    }
    // The content folder is shared by the whole process, so tests that read the shipped
    // controllers would look in the scratch folder if it were not put back. The body runs before
    // _temp is destroyed.
    ~ControllerFiles() override { SetContentDir(_previous); }
    // The stream is a temporary, flushed and closed at the end of the statement, so a load on the
    // next line sees the full text. Writing to the same name again replaces the old content.
    void Write(const std::string& name, const std::string& text) { std::ofstream(_dir / "anim" / name) << text; }

    // _dir is initialised from _temp and must therefore stay below it.
    test_support::TempDir _temp{"hoopstack-anim"};
    const std::filesystem::path _dir = _temp.Path();
    std::filesystem::path _previous;
};

TEST_F(ControllerFiles, MissingFileNamesIt) {
    AnimatorControllerLoad load = LoadAnimatorController("nowhere.json");
    EXPECT_FALSE(load.Ok());
    EXPECT_NE(load.error.find("anim/nowhere.json: cannot be read"), std::string::npos) << load.error;
}

TEST_F(ControllerFiles, OnlyFilesInsideTheAnimFolderAreRead) {
    Write("inside.json", R"({"states": [{"name": "Here", "clip": {"length": 1}}]})");
    // This file exists and would parse, so a refusal can only come from where it lies and not from
    // its content.
    std::ofstream(_dir / "outside.json") << R"({"states": [{"name": "There", "clip": {"length": 1}}]})";
    // An absolute name needs its own check because joining it to a folder with operator/ discards
    // the folder. The third name starts out inside but resolves to ../outside.json, so looking at
    // the front of the name is not enough.
    for (const char* name : {"/dev/zero", "../outside.json", "sub/../../outside.json", ""}) {
        AnimatorControllerLoad load = LoadAnimatorController(name);
        EXPECT_FALSE(load.Ok()) << name;
        EXPECT_NE(load.error.find("must name a file inside the anim folder"), std::string::npos) << load.error;
    }
    // Dots alone are no reason to refuse: what counts is where the name leads once it is resolved.
    EXPECT_TRUE(LoadAnimatorController("./inside.json").Ok());
}

TEST_F(ControllerFiles, AFolderOrAnOversizedFileIsRefusedNamingIt) {
    std::filesystem::create_directory(_dir / "anim" / "folder.json");
    std::ofstream(_dir / "anim" / "big.json").close();
    // resize_file needs an existing file, hence the empty one above. It reaches 2 MiB, twice the
    // limit, without the test having to write any data.
    std::filesystem::resize_file(_dir / "anim" / "big.json", 2 * 1024 * 1024);
    const std::pair<const char*, const char*> cases[] = {{"folder.json", "anim/folder.json: is a directory"},
                                                         {"big.json", "anim/big.json: larger than 1 MiB"}};
    for (const auto& [name, message] : cases) {
        AnimatorControllerLoad load = LoadAnimatorController(name);
        EXPECT_FALSE(load.Ok()) << name;
        EXPECT_NE(load.error.find(message), std::string::npos) << load.error;
    }
    // A name that is no file name is not echoed whole.
    const std::string longName = "../" + std::string(100000, 'n');
    // The name is 100003 characters long, so a message under 300 can hold only a small piece of
    // it.
    EXPECT_LT(LoadAnimatorController(longName).error.size(), 300u);
}

TEST_F(ControllerFiles, EachFileIsReadOnce) {
    Write("once.json", R"({"states": [{"name": "First", "clip": {"length": 1}}]})");
    AnimatorControllerLoad first = LoadAnimatorController("once.json");
    ASSERT_TRUE(first.Ok()) << first.error;
    Write("once.json", R"({"states": [{"name": "Second", "clip": {"length": 1}}]})");
    AnimatorControllerLoad again = LoadAnimatorController("once.json");
    // The same pointer, not just equal content: both loads share one controller, and the new text
    // on disk is not looked at.
    EXPECT_EQ(again.controller, first.controller);
    EXPECT_EQ(again.controller->states[0].name, "First");

    Write("broken.json", R"({"states": 3})");
    EXPECT_NE(LoadAnimatorController("broken.json").error.find("broken.json: states: expected"), std::string::npos);
    // The file is now valid, yet the next load still has to fail. Mending a file does not help a
    // process that has already tried to load it.
    Write("broken.json", R"({"states": [{"name": "Fixed", "clip": {"length": 1}}]})");
    EXPECT_FALSE(LoadAnimatorController("broken.json").Ok());  // the error is kept too
}

TEST_F(ControllerFiles, CycleOfInstantTransitionsIsCutEachFrameAndLoggedOnce) {
    // An exit time of 0 is met on entry, so each state can be left the moment it is reached.
    // Without a limit on hops, a single frame would never finish.
    Write("cycle.json", R"({"states": [{"name": "A", "clip": {"length": 1}}, {"name": "B", "clip": {"length": 1}}],
        "transitions": [{"from": "A", "to": "B", "exitTime": 0}, {"from": "B", "to": "A", "exitTime": 0}]})");
    test_support::LogCapture log;
    World world;
    Animator& animator = world.CreateGameObject("Spinner").AddComponent<Animator>();
    animator.Controller("cycle.json");
    world.Frame(1.0f / 60.0f);
    // A second frame runs into the cycle again, which is what makes the count of one below
    // meaningful.
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(log.Count("a cycle of instant transitions"), 1);
    EXPECT_TRUE(animator.IsInState("A"));  // an even number of hops per frame
}

// At the bounds the loader allows (a 1 ms loop played a thousand times as fast) a long frame runs the
// clip a third of a million times: its events still fire a bounded number of times, and it is said once.
TEST_F(ControllerFiles, EventsOfAClipLoopingThousandsOfTimesAFrameFireBoundedTimes) {
    // One frame of 1/3 s covers 333 s of clip time at speed 1000. Divided by the 0.001 s length,
    // that is about 333,333 loops with one Tick in each.
    Write("fast.json", R"({"states": [{"name": "Spin", "speed": 1000,
        "clip": {"length": 0.001, "loop": true, "events": [{"time": 0.0005, "function": "Tick"}]}}]})");
    test_support::LogCapture log;
    World world;
    GameObject& object = world.CreateGameObject("Spinner");
    Animator& animator = object.AddComponent<Animator>();
    animator.Controller("fast.json");
    // Needed for counting, and also for the log: the journal knows Tick, so no report of an
    // unknown event is mixed in.
    test_support::EventJournal& journal = object.AddComponent<test_support::EventJournal>();
    for (int frame = 0; frame < 3; ++frame) {
        world.Frame(1.0f / 3.0f);
        EXPECT_GE(journal.lines.size(), 1u);
        // Sixteen whole loops give 16 Ticks, and the loop that is cut off by the frame's edge can
        // add one more.
        EXPECT_LE(journal.lines.size(), 17u) << "frame " << frame;
        // Cleared so that the limit is tested for each frame by itself and not for the sum of all
        // three.
        journal.lines.clear();
    }
    EXPECT_EQ(log.Count("events fire for the last 16 loops only"), 1);
    EXPECT_TRUE(animator.IsInState("Spin"));
}

}  // namespace
}  // namespace engine
