// The real game on a copy of its content, reloaded in the middle of a level: the level the player is on
// starts over with the new tuning and the saved progress stays as it was; a file that does not load
// leaves the level running.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/anim.h"
#include "engine/core/content.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "game/autoplay/autoplay.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/game_scene_check.h"
#include "game/runner/forwards_movement.h"
#include "game/save/save_manager.h"
#include "tests/engine/store/store_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::LogCapture;
using test_support::ReadAll;
using test_support::TempDir;
using test_support::WriteAll;

constexpr const char* kSpeedField = "\"_forwardsMovementSpeed\": ";

// The runner's speed as the scene holds it now, read through its field declaration.
double RunnerSpeed() {
    const nlohmann::json runner = engine::DumpObject(ForwardsMovement::Instance->GetGameObject());
    for (const auto& component : runner.at("components"))
        if (component.at("type") == "ForwardsMovement") return component.at("_forwardsMovementSpeed").get<double>();
    ADD_FAILURE() << "no ForwardsMovement in " << runner.dump();
    return 0;
}

std::vector<int> LevelsChosen(const std::string& trace) {
    std::vector<int> levels;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event.at("event") == "level_chosen") levels.push_back(event.at("index").get<int>());
    }
    return levels;
}

class GameContentReload : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(engine::ContentDir(), Content(), fs::copy_options::recursive);
    }

    fs::path Content() const { return temp.Path() / "content"; }
    // Rewrites the first `from` in the game scene: one value in one line of the file.
    void ChangeLine(const std::string& from, const std::string& to) {
        const fs::path file = Content() / "scenes/game.json";
        std::string text = ReadAll(file);
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        WriteAll(file, text);
    }
    // Frames with the computer player until the level is being played.
    static void PlayUntilPlaying(engine::Runtime& runtime) {
        for (int i = 0; i < 600 && GameManager::Instance->GameState() != GameState::Playing; ++i) runtime.Step();
        ASSERT_EQ(GameManager::Instance->GameState(), GameState::Playing);
    }

    TempDir temp;
    std::string trace;
};

TEST_F(GameContentReload, TheLevelThePlayerIsOnStartsOverWithTheNewFileAndProgressStays) {
    engine::RuntimeOptions options;
    options.contentDir = Content();
    options.dataDir = (temp.Path() / "data").string();
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.checkGameScene = CheckGameScene;
    Autoplay player({.skill = 0.8f, .seed = 3});
    bool playing = false;  // the computer player's finger, once the level it plays is chosen
    options.beforeFrame = [&](engine::World& world) {
        if (playing) player.BeforeFrame(world);
    };
    engine::Runtime runtime(std::move(options));
    runtime.GetServices().Tracing().OpenInMemory(&trace);
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    LogCapture log;  // on the runtime's own log, now that its world is current

    // The player is on level 3, a few seconds into it.
    SaveManager::Instance->GameSaveState.LastLevel(3);
    GameManager::Instance->RestartLevel();
    runtime.Step();
    playing = true;
    PlayUntilPlaying(runtime);
    for (int i = 0; i < 120; ++i) runtime.Step();
    ASSERT_EQ(GameManager::Instance->GameState(), GameState::Playing);
    const std::vector<int> chosen = LevelsChosen(trace);
    ASSERT_EQ(chosen.size(), 2u);
    const double oldSpeed = RunnerSpeed();

    ChangeLine(kSpeedField + std::to_string(static_cast<int>(oldSpeed)), std::string(kSpeedField) + "5.5");
    EXPECT_EQ(runtime.ReloadContentNow(), "");
    // The end of this frame rebuilds the scene; the next one starts it, choosing the level.
    runtime.Step();
    runtime.Step();

    EXPECT_EQ(RunnerSpeed(), 5.5);
    EXPECT_EQ(GameManager::Instance->GameState(), GameState::Null) << "the level starts over";
    const std::vector<int> after = LevelsChosen(trace);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after.back(), chosen.back()) << "the same level layout again";
    EXPECT_EQ(SaveManager::Instance->GameSaveState.LastLevel(), 3) << "progress is left alone";

    // A mistake in the file, one the loader finds and one the game's own check finds: the level goes on
    // being played as it was.
    PlayUntilPlaying(runtime);
    const engine::Ref<GameManager> manager = GameManager::Instance;
    const std::string good = ReadAll(Content() / "scenes/game.json");
    const struct {
        const char* from;
        const char* to;
        const char* mention;
    } mistakes[] = {
        {"\"_forwardsMovementSpeed\"", "\"_forwardsMovementSped\"", "field \"_forwardsMovementSped\": unknown field"},
        {"\"levelOffset\": ", "\"levelOffset\": 9", "field \"levelOffset\": is 9"},
    };
    for (const auto& mistake : mistakes) {
        SCOPED_TRACE(mistake.to);
        WriteAll(Content() / "scenes/game.json", good);
        ChangeLine(mistake.from, mistake.to);
        const std::string problem = runtime.ReloadContentNow();
        EXPECT_NE(problem.find("game.json"), std::string::npos) << problem;
        EXPECT_NE(problem.find(mistake.mention), std::string::npos) << problem;
        EXPECT_TRUE(log.Contains("error", mistake.mention));
        for (int i = 0; i < 60; ++i) runtime.Step();
        EXPECT_TRUE(manager) << "the scene was not rebuilt";
        EXPECT_EQ(GameManager::Instance->GameState(), GameState::Playing);
        EXPECT_EQ(RunnerSpeed(), 5.5);
        EXPECT_EQ(LevelsChosen(trace).size(), 3u);
    }
}

}  // namespace
