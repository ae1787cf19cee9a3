// A small world for the forward run, camera, scenery and prop tests: the real engine and the game's
// component types, scenes loaded from JSON text through the real loader, frames of 1/60 s, and the
// trace's anim_trigger lines read back in order.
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
#include "game/flow/flow_components.h"
#include "game/flow/game_manager.h"
#include "game/runner/runner_components.h"
#include "tests/support/game_world.h"
#include "tests/support/player_stand_in.h"
#include "tests/support/trace_capture.h"

namespace scenery_test {

// The manager of the game state and a player character whose hand ball starts hidden.
inline constexpr std::string_view kManagersAndPlayer = R"(
  {"name": "Game", "components": [{"type": "GameManager"}]},
  {"name": "Player", "components": [
     {"type": "Animator"},
     {"type": "PlayerStandIn", "_animator": "Player", "_handBall": "Player/HandBall"}],
   "children": [{"name": "HandBall", "components": [{"type": "MeshRenderer", "enabled": false}]}]})";

// `objects` is a comma-separated list of further scene objects (may be empty).
inline std::string SceneWith(std::string_view objects) {
    std::string text = "{\"objects\": [";
    text += kManagersAndPlayer;
    if (!objects.empty()) text += ", " + std::string(objects);
    text += "]}";
    return text;
}

// "object name" for each anim_trigger line written while it lives, consumed on reading.
class AnimTriggers : public test_support::TraceCapture {
public:
    AnimTriggers() : TraceCapture({"object", "name"}, false, {"anim_trigger"}) {}
};

class SceneryWorld : public test_support::GameWorld {
protected:
    SceneryWorld() {
        RegisterFlowComponents();
        test_support::PlayerStandIn::Register();
        RegisterRunnerComponents();
    }

    void Load(const std::string& scene) { LoadText(scene, "scenery.json"); }
    // Just these objects, without the managers.
    void LoadObjects(const std::string& objects) { Load("{\"objects\": [" + objects + "]}"); }
    // StartGame, then, for a final state, the outcome.
    static void EnterState(GameState state) {
        if (state == GameState::Null) return;
        GameManager::Instance->StartGame();
        if (state != GameState::Playing) GameManager::Instance->UpdateGameState(state);
    }
};

// Counts physics steps, so that distances can be checked against the steps really taken.
class StepCounter final : public engine::Component {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

}  // namespace scenery_test
