// A scene file that has loaded once is built again with the children of inactive objects left for
// later: they must appear, when activated, copied or looked into, exactly as a whole build would have
// had them, in the same places in creation order, waking and updating in the same turns.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "scene_test_types.h"
#include "tests/support/temp_dir.h"

namespace engine::deferred_children_test {

using test_support::Probe;
using test_support::TempDir;

std::vector<std::string> journal;

// Notes each call it gets, by its object's name.
struct Journaled : Component {
protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }

private:
    void Note(const char* hook) { journal.push_back(GetGameObject().Name() + ":" + hook); }
};

// Makes an object of its own when it wakes; at its start turns a level on and copies a template.
struct Switch : Component {
    Ref<GameObject> _level;
    Ref<GameObject> _template;

    static void Reflect(Fields<Switch>& fields) {
        fields.Add("_level", &Switch::_level);
        fields.Add("_template", &Switch::_template);
    }

protected:
    void Awake() override { GetWorld().CreateGameObject("Spawned").AddComponent<Journaled>(); }
    void Start() override {
        _level->SetActive(true);
        GetWorld().Instantiate(*_template).Name("Copy");
    }
};

constexpr const char* kScene = R"({"objects": [
  {"name": "Manager", "components": [{"type": "Journaled"}, {"type": "Switch", "_level": "Levels/B", "_template": "Templates/Part"}]},
  {"name": "Levels", "children": [
    {"name": "A", "active": false, "components": [{"type": "Journaled"}],
     "children": [{"name": "A1", "components": [{"type": "Journaled"}]}]},
    {"name": "B", "active": false, "components": [{"type": "Journaled"}], "children": [
      {"name": "B1", "components": [{"type": "Journaled"}, {"type": "Probe", "_target": "Levels/B/B2/B3"}]},
      {"name": "B2", "active": false, "components": [{"type": "Journaled"}],
       "children": [{"name": "B3", "components": [{"type": "Journaled"}]}]},
      {"name": "B4", "components": [{"type": "Journaled"}],
       "children": [{"name": "B5", "components": [{"type": "Journaled"}]}]}]}]},
  {"name": "Templates", "active": false,
   "children": [{"name": "Part", "children": [{"name": "Bit", "components": [{"type": "Journaled"}]}]}]},
  {"name": "After", "components": [{"type": "Journaled"}, {"type": "Probe", "_target": "Templates/Part"}]}
]})";

void Register() {
    test_support::RegisterSceneTestTypes();
    ComponentRegistry::Instance().Register<Journaled>("Journaled");
    ComponentRegistry::Instance().Register<Switch>("Switch");
}

std::vector<std::string> Paths(const World& world) {
    std::vector<std::string> paths;
    for (const auto& o : world.Objects())
        if (!o->IsDestroyed()) paths.push_back(o->Path());
    return paths;
}

// The journal from the last time the manager woke: what the latest load and the frames after it did.
std::vector<std::string> SinceLastLoad() {
    for (auto it = journal.rbegin(); it != journal.rend(); ++it)
        if (*it == "Manager:Awake") return {std::prev(it.base()), journal.end()};
    return {};
}

struct ErrorLines final : LogSink {
    std::vector<std::string> lines;
    void Write(LogLevel level, std::string_view message) override {
        if (level == LogLevel::Error) lines.emplace_back(message);
    }
};

class DeferredChildrenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Register();
        journal.clear();
        dir.Write("scenes/main.json", kScene);
    }
    void Install(World& world) { InstallSceneBuilder(world, {{0, "Main", "scenes/main.json"}}, dir.Path()); }
    // The first load builds the file whole; the reload after it may defer.
    void LoadTwice(World& world) {
        Install(world);
        ASSERT_TRUE(world.LoadSceneNow(0));
        world.LoadScene(0);
        world.Frame(1.0f / 60);
    }

    TempDir dir;
};

TEST_F(DeferredChildrenTest, AReloadPlaysAsTheWholeBuildDid) {
    World whole;
    Install(whole);
    journal.clear();
    ASSERT_TRUE(whole.LoadSceneNow(0));
    const std::size_t wholeCount = test_support::LiveObjects(whole);
    for (int frame = 0; frame < 3; ++frame) whole.Frame(1.0f / 60);
    const std::vector<std::string> wholeJournal = std::exchange(journal, {});

    World deferred;
    LoadTwice(deferred);
    // A's and B's children and the template's bit wait; the template itself is named by After, so it is there.
    EXPECT_EQ(test_support::LiveObjects(deferred), wholeCount - 7);
    EXPECT_EQ(deferred.FindByPath("After")->GetComponent<Probe>()->_target.Get(), deferred.FindByPath("Templates/Part"));
    for (int frame = 0; frame < 3; ++frame) deferred.Frame(1.0f / 60);
    EXPECT_EQ(SinceLastLoad(), wholeJournal);

    // B woke and updates in its file place, before After, although it was built after Spawned and After.
    const auto at = [&](const std::string& line) { return std::find(wholeJournal.begin(), wholeJournal.end(), line); };
    ASSERT_NE(at("B1:Update"), wholeJournal.end());
    EXPECT_LT(at("B1:Update"), at("After:Update"));
    EXPECT_LT(at("After:Update"), at("Spawned:Update"));
    EXPECT_EQ(deferred.FindByPath("Levels/B/B1")->GetComponent<Probe>()->_target.Get(), deferred.FindByPath("Levels/B/B2/B3"));
    EXPECT_NE(deferred.FindByPath("Copy/Bit"), nullptr) << "a copy has all of its template";

    // Built out, the world lists what the whole build lists, in the same order, and dumps the same.
    deferred.BuildAllDeferred();
    EXPECT_EQ(Paths(deferred), Paths(whole));
    EXPECT_EQ(DumpScene(deferred), DumpScene(whole));
}

TEST_F(DeferredChildrenTest, LookingIntoADeferredPartBuildsIt) {
    World world;
    LoadTwice(world);
    GameObject* a = world.FindByPath("Levels/A");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->HasDeferredChildren());
    EXPECT_EQ(a->GetTransform().ChildCount(), 1);
    EXPECT_EQ(a->GetTransform().GetChild(0)->GetGameObject().Name(), "A1");
    EXPECT_FALSE(a->HasDeferredChildren());
    // A child given to a deferred object comes after the ones its file gives it.
    GameObject& b = *world.FindByPath("Levels/B");
    ASSERT_TRUE(b.HasDeferredChildren());
    world.CreateGameObject("Late").GetTransform().SetParent(&b.GetTransform());
    std::vector<std::string> names;
    for (const Transform* child : b.GetTransform().Children()) names.push_back(child->GetGameObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"B1", "B2", "B4", "Late"}));
    // Two levels down in one path, and by name anywhere.
    EXPECT_NE(world.FindByPath("Levels/B/B2/B3"), nullptr);
    EXPECT_NE(world.Find("Bit"), nullptr);
    EXPECT_FALSE(journal.empty());
    for (const std::string& line : SinceLastLoad())
        EXPECT_TRUE(line.starts_with("Manager:") || line.starts_with("Spawned:") || line.starts_with("After:") ||
                    line.starts_with("Levels:"))
            << "nothing built inactive wakes: " << line;
}

TEST_F(DeferredChildrenTest, ChildrenWhoseReferenceWentAwayStayUnbuiltAndSaySo) {
    dir.Write("scenes/main.json", R"({"objects": [
      {"name": "Anchor"},
      {"name": "Level", "active": false,
       "children": [{"name": "Inner", "components": [{"type": "Probe", "_target": "Anchor"}]}]}]})");
    World world;
    LoadTwice(world);
    world.Destroy(*world.FindByPath("Anchor"));
    world.Frame(1.0f / 60);

    ErrorLines errors;
    SetLogToStderr(false);
    GameObject& level = *world.FindByPath("Level");
    level.SetActive(true);
    EXPECT_TRUE(level.ActiveInHierarchy());
    SetLogToStderr(true);
    EXPECT_EQ(level.GetTransform().ChildCount(), 0);
    EXPECT_EQ(test_support::LiveObjects(world), 1u);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("main.json: object \"Level/Inner\", component \"Probe\", field \"_target\""),
              std::string::npos)
        << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("no object at this path"), std::string::npos) << errors.lines[0];
}

}  // namespace engine::deferred_children_test
