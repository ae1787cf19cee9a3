/*
 * Checks how scene text and scene files become objects in a world, and how a bad one is refused.
 * Most tests pass JSON text to LoadSceneText with a made-up file name that serves only for error
 * messages, then inspect the world, the returned roots and the static list of objects that woke.
 * Loading is all or nothing: references are bound before anything wakes, and a failure leaves the
 * world as it was. A table of bad texts runs through both the loader and the check that builds
 * nothing in the caller's world, and a dump is loaded back to show that nothing is lost on the
 * way.
 */
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/utf8.h"
#include "engine/scene/scene_loader.h"
#include "scene_test_types.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

using test_support::Marker;
using test_support::Mood;
using test_support::Probe;

// Gives each test a new world; the component types are registered again each time, so registering
// twice must do no harm.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterSceneTestTypes();
        // Static, and so shared by all tests: without this, names woken in an earlier test would
        // break the exact comparisons below.
        Probe::awakened.clear();
    }
    World world;
};

// One scene that holds the spellings a file may use: rotation as three angles or as a quaternion,
// an enum by number or name, a component reference with and without ":Probe", a null in a list, a
// disabled component, an inactive object, and references to objects that come later in the text.
constexpr const char* kRunnerScene = R"({"objects": [
  {"name": "Runner", "tag": "Player", "layer": 3,
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [
     {"type": "Probe", "_count": 7, "_speed": 2.5, "_flag": true, "_label": "lead", "_offset": [0, 1, 0],
      "_tuning": {"speed": 4}, "_mood": 1, "_target": "Runner/Stack/Slot2", "_anchor": "Runner/Stack",
      "_partner": "Runner/Stack/Slot1:Probe", "_list": ["Runner/Stack/Slot1", null, "Goal"]},
     {"type": "Marker", "enabled": false}],
   "children": [
     {"name": "Stack", "transform": {"position": [0, 1, 0], "rotation": [0, 0, 0.7071068, 0.7071068]},
      "children": [
        {"name": "Slot1", "components": [{"type": "Probe", "_label": "first", "_mood": "Busy"}]},
        {"name": "Slot2", "active": false, "components": [{"type": "Probe"}]}]}]},
  {"name": "Goal", "components": [{"type": "Probe", "_partner": "Runner"}]}
]})";

TEST_F(SceneLoaderTest, BuildsObjectsTransformsAndFieldsInFileOrder) {
    SceneLoadResult result = LoadSceneText(world, kRunnerScene, "runner.json");
    // The ASSERT stops here on failure, since the lines below index into roots.
    ASSERT_TRUE(result) << result.error;
    // Only top-level objects are roots; Stack and its slots are reached through the world by path.
    ASSERT_EQ(result.roots.size(), 2u);

    GameObject& runner = *result.roots[0];
    EXPECT_EQ(runner.Name(), "Runner");
    EXPECT_EQ(runner.Tag(), "Player");
    EXPECT_EQ(runner.Layer(), 3);
    EXPECT_EQ(runner.GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
    // Angles are compared with a tolerance because the rotation does not keep the exact three
    // numbers it was given.
    EXPECT_NEAR(runner.GetTransform().LocalEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(runner.GetTransform().LocalScale(), (Vector3{2, 2, 2}));
    GameObject* stack = world.FindByPath("Runner/Stack");
    ASSERT_NE(stack, nullptr);
    // The order is x, y, z, w: with z and w both 0.7071068 the angle is 2 * atan2(0.7071068,
    // 0.7071068), which is 90 degrees about z.
    EXPECT_NEAR(stack->GetTransform().LocalEulerAngles().z, 90, 1e-3) << "four numbers are a quaternion";
    EXPECT_EQ(result.roots[1]->Name(), "Goal");

    Probe& probe = *runner.GetComponent<Probe>();
    EXPECT_EQ(probe._count, 7);
    EXPECT_FLOAT_EQ(probe._speed, 2.5f);
    EXPECT_TRUE(probe._flag);
    EXPECT_EQ(probe._label, "lead");
    EXPECT_EQ(probe._offset, (Vector3{0, 1, 0}));
    EXPECT_FLOAT_EQ(probe._tuning.speed, 4);
    EXPECT_EQ(probe._tuning.steps, 2) << "a field the file leaves out keeps its default";
    EXPECT_EQ(probe._mood, Mood::Busy) << "an enum as its number";
    EXPECT_EQ(world.FindByPath("Runner/Stack/Slot1")->GetComponent<Probe>()->_mood, Mood::Busy) << "and by name";
    EXPECT_FALSE(runner.GetComponent<Marker>()->Enabled());

    // Awake in file order, after every reference was bound; the inactive slot does not wake.
    EXPECT_EQ(Probe::awakened, (std::vector<std::string>{"Runner", "Runner/Stack/Slot1", "Goal"}));
    // The path the probe noted while waking. Slot2 stands after Runner's components in the file,
    // so it could only be seen there if every object was built and bound before the first Awake.
    EXPECT_EQ(probe._targetAtAwake, "Runner/Stack/Slot2");
    EXPECT_FALSE(world.FindByPath("Runner/Stack/Slot2")->ActiveSelf());
}

TEST_F(SceneLoaderTest, BindsReferencesToTheNamedObjectsAndComponents) {
    SceneLoadResult result = LoadSceneText(world, kRunnerScene, "runner.json");
    ASSERT_TRUE(result) << result.error;
    GameObject* slot1 = world.FindByPath("Runner/Stack/Slot1");
    GameObject* slot2 = world.FindByPath("Runner/Stack/Slot2");
    GameObject* goal = world.FindByPath("Goal");
    Probe& probe = *result.roots[0]->GetComponent<Probe>();

    // The target is inactive, and the reference binds all the same.
    EXPECT_EQ(probe._target.Get(), slot2);
    // The same kind of path binds to an object or to its transform, as the type of the field asks.
    EXPECT_EQ(probe._anchor.Get(), &world.FindByPath("Runner/Stack")->GetTransform());
    EXPECT_EQ(probe._partner.Get(), slot1->GetComponent<Probe>());
    ASSERT_EQ(probe._list.size(), 3u);
    EXPECT_EQ(probe._list[0].Get(), slot1);
    // A null keeps its place as an empty reference, so the list still has three entries and Goal
    // stays at index 2.
    EXPECT_EQ(probe._list[1].Get(), nullptr);
    EXPECT_EQ(probe._list[2].Get(), goal) << "a reference may point at an object later in the file";
    // "Runner" has no ":Probe" after it, so the field's own type picks the component.
    EXPECT_EQ(goal->GetComponent<Probe>()->_partner.Get(), &probe) << "a component reference takes the first of its type";
}

// A bad text and what its error must say. The name becomes part of a test's name, so it must be
// unique and made of letters and digits only.
struct ErrorCase {
    const char* name;
    const char* text;
    // Each piece must occur in the error, in any order.
    std::vector<const char*> mentions;  // besides the file name
};

// Every case puts a valid object first, so that a failure has something to take back.
const ErrorCase kErrorCases[] = {
    {"MalformedJson", "{\"objects\": [\n  {\"name\": \"A\"},\n  {\"name\": \"B\",,}\n]}", {"line 3", "malformed JSON"}},
    {"NumberBeyondDouble", R"({"objects": [{"name": "A"}, {"name": "B", "transform": {"position": [1e400, 0, 0]}}]})",
     {"malformed JSON", "number overflow parsing \"1e400\""}},
    {"NumberBeyondFloat", R"({"objects": [{"name": "A"}, {"name": "B", "transform": {"position": [0, 1e50, 0]}}]})",
     {"object \"B\"", "field \"transform.position\"", "number out of range, got 1e+50"}},
    {"FloatFieldBeyondFloat", R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe", "_speed": -3.5e38}]}]})",
     {"object \"B\"", "field \"_speed\"", "number out of range"}},
    {"EnumNumberWithoutAName", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "_mood": 2}]}]})",
     {"object \"A\"", "field \"_mood\"", "value 2 is outside 0..1"}},
    {"EnumNumberBeyondInt", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "_mood": 4294967296}]}]})",
     {"field \"_mood\"", "integer out of range"}},
    {"UnknownEnumName", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "_mood": "Angry"}]}]})",
     {"field \"_mood\"", "unknown value \"Angry\""}},
    {"UnknownComponent", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe"}, {"type": "Rocket"}]}]}]})",
     {"object \"A/B\"", "unknown component type \"Rocket\""}},
    {"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "_cuont": 1}]}]})",
     {"object \"A\"", "component \"Probe\"", "field \"_cuont\"", "unknown field"}},
    {"WrongType", R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe", "_count": "seven"}]}]})",
     {"object \"B\"", "component \"Probe\"", "field \"_count\"", "expected an integer"}},
    {"WrongTypeInNestedRecord", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "_tuning": {"speed": true}}]}]})",
     {"object \"A\"", "field \"_tuning.speed\"", "expected a number"}},
    {"WrongTypeInList", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "_list": ["A", 3]}]}]})",
     {"field \"_list[1]\"", "expected an object path"}},
    {"DanglingReference", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "_target": "A/Nowhere"}]}]}]})",
     {"object \"A/B\"", "field \"_target\"", "\"A/Nowhere\"", "no object at this path"}},
    {"MissingReferencedComponent", R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe", "_partner": "A"}]}]})",
     {"object \"B\"", "field \"_partner\"", "no component of the field's type"}},
    {"MissingNamedComponent", R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe", "_target": "A:Marker"}]}]})",
     {"object \"B\"", "field \"_target\"", "has no Marker"}},
    {"UnknownObjectKey", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", {"object \"A\"", "field \"postion\"", "unknown key"}},
    {"BadTransform", R"({"objects": [{"name": "A", "transform": {"rotation": [0, 90]}}]})",
     {"object \"A\"", "field \"transform.rotation\"", "3 or 4 numbers"}},
    {"LayerOutOfRange", R"({"objects": [{"name": "A", "layer": 32}]})", {"object \"A\"", "field \"layer\"", "0..31"}},
    {"MissingName", R"({"objects": [{"name": "A"}, {"tag": "Player"}]})", {"objects[1]", "missing \"name\""}},
    {"MissingType", R"({"objects": [{"name": "A", "components": [{"_count": 1}]}]})", {"object \"A\"", "components[0]", "missing \"type\""}},
    {"NotAScene", R"([{"name": "A"}])", {"expected an object with \"objects\""}},
};

// Joins the fixture's world and registration with one table entry per run; each TEST_P below runs
// once for every entry.
class SceneLoaderErrorTest : public SceneLoaderTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SceneLoaderErrorTest, NamesTheFileObjectAndFieldAndLeavesNothingBehind) {
    // An object from before the load: it shows that a failure takes back only what the load itself
    // made, rather than emptying the world.
    GameObject& existing = world.CreateGameObject("Existing");
    const ErrorCase& c = GetParam();

    SceneLoadResult result = LoadSceneText(world, c.text, "level.json");

    EXPECT_FALSE(result);
    EXPECT_TRUE(result.roots.empty());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(result.error.rfind("level.json: ", 0), 0u) << result.error;
    for (const char* mention : c.mentions) EXPECT_NE(result.error.find(mention), std::string::npos) << result.error;
    EXPECT_EQ(test_support::LiveObjects(world), 1u);
    // Same address as before, so the object was left in place, not replaced by an equal one.
    EXPECT_EQ(world.Objects().front().get(), &existing);
    EXPECT_EQ(world.FindByPath("A"), nullptr);
    EXPECT_TRUE(Probe::awakened.empty()) << "nothing of a failed load may wake";
    // The world keeps working: the next load succeeds.
    EXPECT_TRUE(LoadSceneText(world, R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})", "ok.json"));
    // Compared with the whole list: a wake left pending by the failed load would show up here as
    // an extra name.
    EXPECT_EQ(Probe::awakened, (std::vector<std::string>{"A"}));
}

// The check must give the loader's message word for word, so that a text found bad beforehand
// reads the same as one that fails in play.
TEST_P(SceneLoaderErrorTest, ACheckFindsTheSameErrorWithoutTouchingTheWorld) {
    GameObject& existing = world.CreateGameObject("Existing");
    const ErrorCase& c = GetParam();
    // The two calls may run in either order; that does not matter, because both must leave the
    // world as they found it.
    EXPECT_EQ(CheckSceneText(c.text, "level.json"), LoadSceneText(world, c.text, "level.json").error);
    EXPECT_EQ(test_support::LiveObjects(world), 1u);
    EXPECT_EQ(world.Objects().front().get(), &existing);
    // The check may not leave another world as the current one.
    EXPECT_EQ(&World::Current(), &world);
}

// Takes the suffix from the table, so a failure reads as ".../MalformedJson" instead of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Cases, SceneLoaderErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoaderTest, CheckingAGoodTextBuildsAndWakesNothing) {
    GameObject& existing = world.CreateGameObject("Existing");
    // An empty string means no error; the scene is the same one that loads in full above.
    EXPECT_EQ(CheckSceneText(kRunnerScene, "runner.json"), "");
    EXPECT_EQ(test_support::LiveObjects(world), 1u);
    EXPECT_EQ(world.Objects().front().get(), &existing);
    EXPECT_EQ(world.FindByPath("Runner"), nullptr);
    EXPECT_TRUE(Probe::awakened.empty());
    EXPECT_EQ(&World::Current(), &world) << "the check's own world is gone again";
}

// Objects nested `levels` deep ({"objects": [{"name": "A", "children": [{"name": "A", ...}]}]}): two
// JSON levels per object below the file's own two.
std::string NestedObjects(std::size_t levels) {
    // For levels = 1 this gives {"objects": [{"name": "A", "children": []}]}, which is four JSON
    // levels deep: the file's object and array, then the object and its children array.
    std::string text = "{\"objects\": [";
    for (std::size_t i = 0; i < levels; ++i) text += "{\"name\": \"A\", \"children\": [";
    // Closes the array and the object of each level in pairs, so the text is well-formed at any
    // depth and only the nesting can be at fault.
    for (std::size_t i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

TEST_F(SceneLoaderTest, NestingTooDeepToWalkIsAnErrorInsteadOfAStackOverflow) {
    // Deep enough to overflow the stack of a recursive walk.
    SceneLoadResult deep = LoadSceneText(world, NestedObjects(20000), "deep.json");
    EXPECT_FALSE(deep);
    EXPECT_NE(deep.error.find("deep.json: line 1, column "), std::string::npos) << deep.error;
    // The limit counts JSON levels, not objects, so it is reached at about half as many nested
    // objects.
    EXPECT_NE(deep.error.find("nested deeper than 256 levels"), std::string::npos) << deep.error;
    EXPECT_TRUE(world.Objects().empty());

    // A component field nested too deep is refused the same way.
    const std::string field = R"({"objects": [{"name": "A", "components": [{"type": "Probe", "_list": )" +
                              std::string(100000, '[') + std::string(100000, ']') + "}]}]}";
    // The brackets balance, so the refusal comes from their depth and not from malformed JSON.
    EXPECT_NE(LoadSceneText(world, field, "field.json").error.find("nested deeper than 256 levels"), std::string::npos);

    // Up to the limit, nesting loads: 2 levels for the file, 2 per object.
    ASSERT_TRUE(LoadSceneText(world, NestedObjects(127), "deepest.json"));
    std::string deepest = "A";
    // Starts from one name and adds 126, which makes a path of 127 names down to the innermost
    // object.
    for (int i = 1; i < 127; ++i) deepest += "/A";
    EXPECT_NE(world.FindByPath(deepest), nullptr);
    // One object more makes 2 + 2 * 128 = 258 levels, the first depth over the limit that nested
    // objects can reach.
    EXPECT_FALSE(LoadSceneText(world, NestedObjects(128), "too-deep.json"));
}

// Whatever a file holds, its error is one line of UTF-8 quoting at most a short piece of it.
TEST_F(SceneLoaderTest, ErrorsQuoteOutsideTextEscapedAndShort) {
    // Far longer than the 400 bytes allowed below, so an error that quoted it whole could not
    // pass.
    const std::string huge(5'000'000, 'x');
    const std::string cases[] = {
        R"({"objects": [{"name": "A", "components": [{"type": ")" + huge + R"("}]}]})",           // unknown type
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", ")" + huge + R"(": 1}]}]})",  // unknown field
        R"({"objects": [{"name": ")" + huge + R"(", "tag": 3}]})",                                // in the object path
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "_target": ")" + huge + R"("}]}]})",
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "_mood": ")" + huge + R"("}]}]})",
        R"({"objects": [{"name": "A\u0000\u001b[2J\n", "tag": 3}]})",                               // control characters
        "{\"objects\": [\"" + huge,                                                                // a string never closed
        "{\"objects\": [{\"name\": \"\xff\xfe\"}]}",                                                  // not UTF-8
        "{\"objects\": [1" + std::string(5'000'000, '0') + "]}",                                    // beyond a double
    };
    for (const std::string& text : cases) {
        SceneLoadResult result = LoadSceneText(world, text, "level.json");
        // Cuts what a failing check prints, so that a message of five million characters would not
        // flood the test output.
        const std::string shown = result.error.substr(0, 300);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error.rfind("level.json: ", 0), 0u) << shown;
        // The limit covers the whole message: file name, object path, field and quoted piece
        // together.
        EXPECT_LE(result.error.size(), 400u) << shown;
        // The bytes ff and fe never occur in UTF-8, so they cannot be copied into the message as
        // they are.
        EXPECT_TRUE(IsValidUtf8(result.error)) << shown;
        // One of the names holds a real newline once parsed, which would split the message in two
        // if it were quoted unescaped.
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << shown;
    }
}

TEST_F(SceneLoaderTest, ASceneCheckSeesTheNewRootsAndItsRefusalLeavesNothingBehind) {
    std::vector<std::string> seen;
    // A check gets the new roots and returns the reason for refusing them; an empty string lets
    // the scene pass.
    SceneCheck needsAMarker = [&](const std::vector<GameObject*>& roots) {
        for (const GameObject* root : roots) seen.push_back(root->Name());
        return std::string("needs a Marker");
    };
    SceneLoadResult refused = LoadSceneText(world, kRunnerScene, "runner.json", needsAMarker);
    EXPECT_FALSE(refused);
    // The reason is passed on unchanged behind the file name, in the form of the loader's own
    // errors.
    EXPECT_EQ(refused.error, "runner.json: needs a Marker");
    // The check runs once and sees only the roots, in file order. They exist by then, although
    // nothing has woken yet.
    EXPECT_EQ(seen, (std::vector<std::string>{"Runner", "Goal"}));
    EXPECT_EQ(test_support::LiveObjects(world), 0u);
    EXPECT_TRUE(Probe::awakened.empty()) << "nothing of a refused scene may wake";

    // The same text loads into the same world right after the refusal; now that the check passes,
    // its objects wake.
    SceneLoadResult passed = LoadSceneText(world, kRunnerScene, "runner.json", [](const auto&) { return std::string(); });
    EXPECT_TRUE(passed) << passed.error;
    EXPECT_FALSE(Probe::awakened.empty());
}

// Only a regular file is a scene; a FIFO in its place is refused at once rather than waited on.
TEST_F(SceneLoaderTest, AFolderAPipeADeviceOrAnOversizedFileIsRefusedNamingIt) {
    test_support::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "folder.json");
    const std::filesystem::path big = dir.Write("big.json", "");
    // One byte over the limit, the smallest size that must be refused.
    std::filesystem::resize_file(big, kMaxSceneFileBytes + 1);  // sparse: refused by its size alone
    // Nothing opens this pipe for writing, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe.json").c_str(), 0600), 0);
    // The device is a real one with no end, so reading it until the end of file would never
    // finish; it has to be refused by its kind.
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {dir.Path() / "folder.json", ": is a directory"},
        {big, ": larger than 32 MiB"},
        {dir.Path() / "pipe.json", ": is a FIFO (named pipe), not a regular file"},
        {"/dev/zero", ": is a character device, not a regular file"}};
    for (const auto& [file, message] : cases) {
        SceneLoadResult result = LoadSceneFile(world, file);
        EXPECT_FALSE(result);
        // Compared in full: with a file the path takes the place of the made-up name, and the
        // message has no line or object, since nothing was parsed.
        EXPECT_EQ(result.error, file.string() + message);
    }
}

TEST_F(SceneLoaderTest, AMissingFileIsAnError) {
    SceneLoadResult result = LoadSceneFile(world, "/nonexistent/scene.json");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("/nonexistent/scene.json: cannot be read"), std::string::npos) << result.error;
}

// Numbers compare with a tolerance: rotations go through Euler angles on the way out.
void ExpectSameJson(const Json& a, const Json& b, const std::string& where = "") {
    // Numbers are handled before the types are compared, because JSON keeps integers and
    // floating-point values as different types: 2 and 2.0 count as equal here.
    if (a.is_number() && b.is_number()) {
        EXPECT_NEAR(a.get<double>(), b.get<double>(), 1e-3) << where;
        return;
    }
    // An ASSERT leaves only the current call, so after a mismatch in one branch the callers go on
    // and report the others as well.
    ASSERT_EQ(a.type(), b.type()) << where;
    if (a.is_object()) {
        // Equal sizes, together with every key of a being found in b, mean that both have the same
        // keys.
        ASSERT_EQ(a.size(), b.size()) << where;
        for (const auto& [key, value] : a.items()) {
            // Must come before b[key]: b is const, and reading a missing key of a const JSON
            // object is undefined.
            ASSERT_TRUE(b.contains(key)) << where << "/" << key;
            ExpectSameJson(value, b[key], where + "/" + key);
        }
    } else if (a.is_array()) {
        // Keeps b[i] within range when the lists differ in length.
        ASSERT_EQ(a.size(), b.size()) << where;
        for (std::size_t i = 0; i < a.size(); ++i) ExpectSameJson(a[i], b[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(a, b) << where;
    }
}

TEST_F(SceneLoaderTest, ADumpLoadsBackIntoTheSameScene) {
    ASSERT_TRUE(LoadSceneText(world, kRunnerScene, "runner.json"));
    Json dump = DumpScene(world);
    // The file wrote "Runner/Stack/Slot1:Probe"; the dump leaves the type out, since the first
    // Probe on that object is the one meant.
    EXPECT_EQ(dump["objects"][0]["components"][0]["_partner"], "Runner/Stack/Slot1");
    EXPECT_EQ(dump["objects"][0]["components"][1]["enabled"], false);

    // A second world beside the first, so nothing found in it can be left over from the first
    // load.
    World other;
    SceneLoadResult reloaded = LoadSceneText(other, dump.dump(), "dump.json");
    ASSERT_TRUE(reloaded) << reloaded.error;
    // Compares two dumps rather than a dump with the source text, which leaves out defaults and
    // spells some values differently.
    ExpectSameJson(DumpScene(other), dump);
    Probe& probe = *reloaded.roots[0]->GetComponent<Probe>();
    // The reference must lead to the new world's own Slot2, not to the object with the same path
    // in the first world.
    EXPECT_EQ(probe._target.Get(), other.FindByPath("Runner/Stack/Slot2"));
    // The rotation came in as a quaternion, went out through the dump and is still 90 degrees.
    EXPECT_NEAR(other.FindByPath("Runner/Stack")->GetTransform().LocalEulerAngles().z, 90, 1e-3);
}

}  // namespace
}  // namespace engine
