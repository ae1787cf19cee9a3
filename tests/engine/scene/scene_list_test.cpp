/*
 * Checks the reading of the scene list, which maps build indexes to names and files, and the
 * loading of scenes by those indexes. The list tests write a small JSON file into a temporary
 * folder and look at the scenes or the error text that come back. The reload tests share a world
 * whose scene builder is installed in SetUp, so a test only rewrites a file on disk and loads
 * again. LoadSceneNow acts within the call and returns whether it worked, while LoadScene only
 * asks for a load that the next Frame carries out.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "scene_test_types.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

using test_support::Probe;
using test_support::TempDir;

TEST(SceneList, ReadsEntriesInBuildIndexOrder) {
    TempDir dir;
    // The entries stand in reverse here, so the order of the result can only come from "index",
    // not from the place in the file.
    auto file = dir.Write("scenes.json", R"({"scenes": [
        {"index": 1, "name": "Second", "file": "scenes/second.json"},
        {"index": 0, "name": "First", "file": "scenes/first.json"}]})");
    SceneListResult list = ReadSceneList(file);
    ASSERT_TRUE(list.Ok()) << list.error;
    ASSERT_EQ(list.scenes.size(), 2u);
    EXPECT_EQ(list.scenes[0].name, "First");
    EXPECT_EQ(list.scenes[1].file, "scenes/second.json");
}

TEST(SceneList, RejectsBadLists) {
    struct Case {
        const char* text;
        // A piece of the error that tells this refusal from the others; the file's path is checked
        // for every case.
        const char* mention;
    };
    // 4294967296 is 2 to the 32nd and would become a valid 0 if it were cut to 32 bits. The path
    // "scenes/../../../etc/passwd" begins inside the content folder and climbs out only later, so
    // a look at its first part would not catch it.
    const Case cases[] = {
        {R"({"scenes": [{"index": 0, "name": "A", "file": "a.json"}, {"index": 2, "name": "B", "file": "b.json"}]})", "without gaps"},
        {R"({"scenes": [{"index": 0, "name": "A", "file": "a.json"}, {"index": 0, "name": "B", "file": "b.json"}]})", "without gaps"},
        {R"({"scenes": [{"index": 0, "name": "A"}]})", "scenes[0]: \"file\""},
        {R"({"scenes": [{"index": "0", "name": "A", "file": "a.json"}]})", "\"index\" must be an integer"},
        {R"({"scenes": [{"index": 4294967296, "name": "A", "file": "a.json"}]})", "\"index\" 4294967296 is out of range"},
        {R"({"scenes": [{"index": -1, "name": "A", "file": "a.json"}]})", "\"index\" -1 is out of range"},
        {R"({"scenes": [{"index": 0, "name": "A", "file": "/abs.json"}]})", "\"/abs.json\" must name a file inside the content folder"},
        {R"({"scenes": [{"index": 0, "name": "A", "file": "../outside.json"}]})", "inside the content folder"},
        {R"({"scenes": [{"index": 0, "name": "A", "file": "scenes/../../../etc/passwd"}]})", "inside the content folder"},
        {R"({"scenes": [{"index": 0, "name": "A", "file": "a.json", "extra": 1}]})", "unknown key \"extra\""},
        {R"({"scenes": []})", "no scenes"},
        {R"({"levels": []})", "\"scenes\" array"},
        {"{\"scenes\": [\n", "line 2"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        auto file = dir.Write("scenes.json", c.text);
        SceneListResult list = ReadSceneList(file);
        EXPECT_FALSE(list.Ok()) << c.text;
        // A refused list gives back no entries at all, not even the good ones read before the bad
        // one.
        EXPECT_TRUE(list.scenes.empty());
        EXPECT_NE(list.error.find(file.string()), std::string::npos) << list.error;
        EXPECT_NE(list.error.find(c.mention), std::string::npos) << list.error;
    }
}

class SceneReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterSceneTestTypes();
        // The list of woken objects is static, so it outlives each test's world and would carry
        // names over from an earlier test.
        Probe::awakened.clear();
        dir.Write("scenes/main.json", R"({"objects": [
            {"name": "Player", "components": [{"type": "Probe", "_count": 1, "_target": "Player/Hand"}],
             "children": [{"name": "Hand"}]}]})");
        // Scene 1 is listed although its file does not exist yet; the test that loads it writes it
        // first.
        InstallSceneBuilder(world, {{0, "Main", "scenes/main.json"}, {1, "Broken", "scenes/broken.json"}}, dir.Path());
    }
    // Declared before the world, so it is destroyed after it and the folder outlasts the world
    // that loads from it.
    TempDir dir;
    World world;
};

TEST_F(SceneReloadTest, LoadSceneRebuildsTheSceneFromItsFile) {
    ASSERT_TRUE(world.LoadSceneNow(0));
    EXPECT_EQ(world.ActiveScene().name, "Main");
    GameObject& kept = world.CreateGameObject("Kept");
    world.DontDestroyOnLoad(kept);
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> oldPlayer = world.FindByPath("Player");
    // A value that neither version of the file holds: finding 99 after the reload would mean the
    // old component had survived.
    oldPlayer->GetComponent<Probe>()->_count = 99;

    // The file is read again at each load, so a change on disk shows.
    dir.Write("scenes/main.json", R"({"objects": [
        {"name": "Player", "components": [{"type": "Probe", "_count": 2, "_target": "Player/Hand"}],
         "children": [{"name": "Hand"}]}, {"name": "Extra"}]})");
    world.LoadScene(0);
    EXPECT_TRUE(oldPlayer) << "the reload waits for the end of the frame";
    world.Frame(1.0f / 60);

    EXPECT_FALSE(oldPlayer);
    GameObject* player = world.FindByPath("Player");
    ASSERT_NE(player, nullptr);
    Probe& probe = *player->GetComponent<Probe>();
    EXPECT_EQ(probe._count, 2);
    EXPECT_EQ(probe._target.Get(), world.FindByPath("Player/Hand"));
    EXPECT_NE(world.FindByPath("Extra"), nullptr);
    EXPECT_EQ(world.FindByPath("Kept"), &kept);
    // Player, Hand, Extra and Kept: the first Player and Hand are gone, and Kept is neither lost
    // nor doubled.
    EXPECT_EQ(test_support::LiveObjects(world), 4u);
    // One wake for each of the two loads.
    EXPECT_EQ(Probe::awakened, (std::vector<std::string>{"Player", "Player"}));
}

TEST_F(SceneReloadTest, AStagedTextIsBuiltOnceInPlaceOfTheFile) {
    const char* checked = R"({"objects": [{"name": "Player", "components": [{"type": "Probe", "_count": 5}]}]})";
    InstallSceneBuilder(world, {{0, "Main", "scenes/main.json"}}, dir.Path(), {}, 0, checked);
    // The file changes after the text was taken from it: the load still builds the text.
    dir.Write("scenes/main.json", R"({"objects": [{"name": "Player", "components": [{"type": "Nope"}]}]})");
    // The file now names an unknown component type, so success alone already shows that it was not
    // read.
    ASSERT_TRUE(world.LoadSceneNow(0));
    EXPECT_EQ(world.FindByPath("Player")->GetComponent<Probe>()->_count, 5);

    dir.Write("scenes/main.json", R"({"objects": [{"name": "Player", "components": [{"type": "Probe", "_count": 6}]}]})");
    world.LoadScene(0);
    world.Frame(1.0f / 60);
    EXPECT_EQ(world.FindByPath("Player")->GetComponent<Probe>()->_count, 6) << "later loads read the file";
}

// Keeps the error lines only, each copied into a string because the view it is given need not
// outlive the call.
struct ErrorLines final : LogSink {
    std::vector<std::string> lines;
    void Write(LogLevel level, std::string_view message) override {
        if (level == LogLevel::Error) lines.emplace_back(message);
    }
};

TEST_F(SceneReloadTest, ASceneThatFailsLogsWhyAndBuildsNothing) {
    SetLogToStderr(false);
    ErrorLines errors;
    dir.Write("scenes/broken.json", R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})");
    EXPECT_FALSE(world.LoadSceneNow(1));
    // Turned back on before the first ASSERT, which could leave the test early and keep later
    // tests silent.
    SetLogToStderr(true);
    // Object "A" is valid and comes first, so a count of zero shows that it was taken back when
    // "B" failed.
    EXPECT_EQ(test_support::LiveObjects(world), 0u);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("broken.json: object \"B\""), std::string::npos) << errors.lines[0];
}

}  // namespace
}  // namespace engine
