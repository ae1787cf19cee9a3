// A small game scene for the level flow tests, loaded through the real scene loader: a save manager on
// an in-memory store, the game manager with N level layouts, the HUD canvas with its two bars and
// buttons, and a player (a stand-in) with an animator and a hand ball. Trace events are read back in order.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/preferences_store.h"
#include "game/art/game_models.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/flow_components.h"
#include "game/flow/game_manager.h"
#include "game/save/helper.h"
#include "game/save/save_components.h"
#include "game/save/save_manager.h"
#include "tests/support/game_world.h"
#include "tests/support/player_stand_in.h"
#include "tests/support/trace_capture.h"

namespace flow_test {

inline std::string Bar(int index) {
    return R"({"name": "Bar)" + std::to_string(index) + R"(", "children": [
        {"name": "Fill", "components": [{"type": "UIElement"}, {"type": "Image", "_fillAmount": 0}]},
        {"name": "Target", "components": [{"type": "UIElement"}, {"type": "Image"}]},
        {"name": "Time", "components": [{"type": "UIElement"}, {"type": "Text"}]}]})";
}

inline std::string BarEntry(int index) {
    const std::string bar = "Canvas/Bar" + std::to_string(index);
    return R"({"FillImage": ")" + bar + R"(/Fill", "TargetImage": ")" + bar + R"(/Target", "FillBarTimeText": ")" +
           bar + R"(/Time"})";
}

// `levelOffset` goes into the file as written, so a broken value reaches the manager as a scene would.
inline std::string FlowScene(int levelCount, int levelOffset) {
    std::string levelPaths, levelObjects;
    for (int i = 0; i < levelCount; ++i) {
        if (i > 0) levelPaths += ", ", levelObjects += ", ";
        levelPaths += "\"Levels/Level" + std::to_string(i) + "\"";
        // Each layout narrows the release window a little more than the one before.
        levelObjects += "{\"name\": \"Level" + std::to_string(i) + "\", \"active\": false, \"components\": [" +
                        "{\"type\": \"LevelTuning\", \"FillBarUpSpeed\": " + std::to_string(1 + i) +
                        ", \"SuccesThreshold\": " + std::to_string(0.2 - 0.01 * i) + "}]}";
    }
    return R"({"objects": [
      {"name": "Save", "components": [{"type": "SaveManager"}]},
      {"name": "Levels", "children": [)" + levelObjects + R"(]},
      {"name": "Game", "components": [{"type": "GameManager", "levelOffset": )" + std::to_string(levelOffset) +
           R"(, "levels": [)" + levelPaths + R"(]}]},
      {"name": "Canvas", "components": [
         {"type": "Canvas"},
         {"type": "Animator", "_traceAs": "ui"},
         {"type": "CanvasController", "_tutorialText": "Canvas/Hint",
          "_canvasFillScreens": [)" + BarEntry(0) + ", " + BarEntry(1) + R"(]}],
       "children": [
         {"name": "Hint", "components": [{"type": "UIElement"}, {"type": "Text"}]},
         {"name": "Score", "components": [{"type": "UIElement"}, {"type": "Text"}]},
         )" + Bar(0) + ", " + Bar(1) + R"(,
         {"name": "Start", "components": [{"type": "UIElement"}, {"type": "Button", "_onClick": "btn_Start"}]},
         {"name": "Next", "components": [{"type": "UIElement"}, {"type": "Button", "_onClick": "btn_Next"}]},
         {"name": "Retry", "components": [{"type": "UIElement"}, {"type": "Button", "_onClick": "btn_Retry"}]}]},
      {"name": "Player", "components": [
         {"type": "Animator"},
         {"type": "PlayerStandIn", "_animator": "Player", "_handBall": "Player/HandBall"}],
       "children": [{"name": "HandBall", "components": [{"type": "MeshRenderer", "_shape": "Basketball"}]}]}]})";
}

// Trace lines in order as "event value" (ui_trigger OUT, haptic Success, game_state Won, ...).
class EventLog : public test_support::TraceCapture {
public:
    EventLog() : TraceCapture({"object", "value", "index", "name", "text"}) {}
};

// A world with the engine and the game's flow, save and player types, on a fresh in-memory store.
class FlowWorld : public test_support::GameWorld {
protected:
    FlowWorld() {
        engine::SetPreferences(engine::OpenMemoryStore());
        RegisterSaveComponents();
        RegisterFlowComponents();
        test_support::PlayerStandIn::Register();
        RegisterGameModels();  // the player's held ball
    }
    ~FlowWorld() override { engine::SetPreferences(nullptr); }

    // Progress as an earlier run would have stored it.
    static void StoreLastLevel(int lastLevel) {
        const std::string json = R"({"LastLevel":)" + std::to_string(lastLevel) + "}";
        engine::Preferences().SetString("GameSave", Helper::Encrypt(json).value());
    }
    // The LastLevel in the store right now, not the one in memory.
    static int StoredLastLevel() {
        std::optional<std::string> json = Helper::Decrypt(engine::Preferences().GetString("GameSave"));
        if (!json) return -1;
        return nlohmann::json::parse(*json).at("LastLevel").get<int>();
    }

    void Load(const std::string& scene) { LoadText(scene, "flow.json"); }
    // Loads with `scene` as build index 1 of two scenes, so that a reload can be told from index 0.
    void LoadAsSceneOne(const std::string& scene) {
        _world.SetSceneBuilder(
            [this, scene](engine::World& world, int buildIndex) {
                _builtScenes.push_back(buildIndex);
                return buildIndex == 0 || engine::LoadSceneText(world, scene, "flow.json").Ok();
            },
            {"Menu", "Game"});
        ASSERT_TRUE(_world.LoadSceneNow(1));
    }

    GameManager& Manager() const { return *GameManager::Instance; }
    CanvasController& Canvas() const { return *CanvasController::Instance; }

    std::vector<int> _builtScenes;
};

}  // namespace flow_test
