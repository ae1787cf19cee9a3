// A scene of the game that lacks what a level is played with is refused at load, naming the field.
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "tests/game/flow/flow_scene.h"
#include "game/game_components.h"
#include "game/game_scene_check.h"

namespace {

using Json = nlohmann::json;

// Returns a reference into `scene`, so edits through it change the scene itself. The first object
// of that name is taken, and an unknown name throws, which stops a case from quietly testing an
// unbroken scene.
Json& Object(Json& scene, const std::string& name) {
    for (Json& object : scene.at("objects"))
        if (object.at("name") == name) return object;
    throw std::runtime_error("no object " + name);
}

// Relies on the GameManager being the first component listed on "Game".
Json& GameManagerOf(Json& scene) { return Object(scene, "Game").at("components").at(0); }

// Returns right after erasing, since the entries behind it move down and the index would no longer
// fit. An unknown name changes nothing.
void Remove(Json& scene, const std::string& name) {
    Json& objects = scene.at("objects");
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].at("name") == name) return objects.erase(i);
}

// `message` is a part of the expected error, and its opening also picks the expected prefix: one
// starting with "field" must come with the GameManager's object and component named before it.
// `name` becomes part of the test's name, so it holds letters and digits only.
struct BrokenScene {
    const char* name;
    std::function<void(Json&)> edit;
    const char* message;
};

const std::string kManager = "game.json: object \"Game\", component \"GameManager\", ";

// The edits start from a scene of three levels, so an offset of 3 is the first value past the
// valid 0..2.
const BrokenScene kBrokenScenes[] = {
    {"EmptyLevelList", [](Json& s) { GameManagerOf(s)["levels"] = Json::array(); },
     "field \"levels\": lists no level; the game needs at least one"},
    {"NullLevel", [](Json& s) { GameManagerOf(s)["levels"][1] = nullptr; },
     "field \"levels[1]\": is null; every entry must be a level object"},
    {"OffsetPastTheList", [](Json& s) { GameManagerOf(s)["levelOffset"] = 3; },
     "field \"levelOffset\": is 3, outside 0..2 for 3 levels"},
    {"NoGameManager", [](Json& s) { Remove(s, "Game"); }, "needs an active object with an enabled GameManager"},
    {"InactiveGameManager", [](Json& s) { Object(s, "Game")["active"] = false; },
     "needs an active object with an enabled GameManager"},
    {"DisabledGameManager", [](Json& s) { GameManagerOf(s)["enabled"] = false; },
     "needs an active object with an enabled GameManager"},
    {"NoCanvas", [](Json& s) { Remove(s, "Canvas"); }, "needs an active object with an enabled CanvasController"},
};

// Takes only the parameter interface because FlowWorld is already a test fixture; TestWithParam
// would bring in a second Test base.
class GameSceneCheck : public flow_test::FlowWorld, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(GameSceneCheck, RefusesTheSceneNamingWhatIsMissing) {
    // Parsed anew for each case, so one case's edit cannot reach another.
    Json scene = Json::parse(flow_test::FlowScene(3, 0));
    GetParam().edit(scene);
    engine::SceneLoadResult result = engine::LoadSceneText(_world, scene.dump(), "game.json", CheckGameScene);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with "field".
    if (std::string(GetParam().message).rfind("field", 0) == 0)
        EXPECT_EQ(result.error.rfind(kManager, 0), 0u) << result.error;
    else
        EXPECT_EQ(result.error.rfind("game.json: a scene of the game ", 0), 0u) << result.error;
    // Refusal must also undo the load: objects may remain in the world's list, but only as
    // destroyed ones.
    for (const auto& object : _world.Objects()) EXPECT_TRUE(object->IsDestroyed()) << object->Path();
    EXPECT_FALSE(SaveManager::Instance) << "nothing of a refused scene wakes";
}

INSTANTIATE_TEST_SUITE_P(Cases, GameSceneCheck, ::testing::ValuesIn(kBrokenScenes),
                         [](const auto& info) { return std::string(info.param.name); });

using GameSceneCheckPasses = flow_test::FlowWorld;

// The same check must accept the full game scene and also a scene without a GameManager or canvas,
// as long as it uses no game parts. The second scene gets a world of its own, which has to be
// given the engine first.
TEST_F(GameSceneCheckPasses, TheGameSceneAndScenesOfEnginePartsOnly) {
    RegisterGameComponents();
    engine::SceneLoadResult game = engine::LoadSceneFile(_world, engine::ContentDir() / "scenes/game.json", CheckGameScene);
    EXPECT_TRUE(game) << game.error;

    engine::World other;
    engine::InstallEngine(other);
    engine::SceneLoadResult sample = engine::LoadSceneFile(other, engine::ContentDir() / "scenes/sample.json", CheckGameScene);
    EXPECT_TRUE(sample) << sample.error;
}

}  // namespace
