// A basket-phase scene for the shooting and flying-ball tests, loaded through the real scene loader: save
// manager on an in-memory store, game manager, touch input, the HUD with its shooting bar, the player
// with its hand ball, the runner and the stack, a holder rack whose places hold balls, both ball pools,
// the basket with its two landing segments, the area in front of it and the score volume.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/preferences_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/basket/animation_event_handler.h"
#include "game/basket/basket_area_trigger.h"
#include "game/basket/basket_ball_end_game.h"
#include "game/basket/basket_ball_end_game_pool.h"
#include "game/basket/basket_components.h"
#include "game/basket/basket_holder.h"
#include "game/basket/basket_holder_ball_pool.h"
#include "game/basket/player_view_controller.h"
#include "game/endgame/endgame_components.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/flow_components.h"
#include "game/flow/game_manager.h"
#include "game/input/input_components.h"
#include "game/input/user_input.h"
#include "game/runner/runner_components.h"
#include "game/save/save_components.h"
#include "game/save/save_manager.h"
#include "tests/support/game_world.h"
#include "tests/support/trace_capture.h"

namespace shoot_test {

struct SceneOptions {
    int rackPlaces = 3;       // each place holds one ball
    int rackCount = 3;        // balls counted in by the rack
    int shotSpares = 0;       // idle shot balls pre-placed in their pool
    float flightMin = 1;      // shot flight duration range
    float flightMax = 1;
    bool stakes = false;      // the game manager's playForStakes
    float oneStarShare = -1;  // at least 0: the game shows a layout whose first star asks for this share
    int landingSlots = 0;     // a finale row of this many slots (none: no row)
};

// A finale row of `count` slots, each with what EndGameSlot lights and labels.
inline std::string LandingRow(int count) {
    if (count == 0) return "";
    std::string slots, paths;
    for (int k = 0; k < count; ++k) {
        const std::string path = "Slots/Slot" + std::to_string(k);
        if (k > 0) slots += ", ", paths += ", ";
        paths += "\"" + path + "\"";
        slots += R"({"name": "Slot)" + std::to_string(k) + R"(", "transform": {"position": [0, 0, )" + std::to_string(50 + 4 * k) +
                 R"(]}, "components": [{"type": "EndGameSlot", "_endPartMeshRenderers": [")" + path + R"(/Base"],
                 "_endText": ")" + path + R"(/Label", "_particleObject": ")" + path + R"(/Effect", "_targetPos": ")" + path +
                 R"(/Target"}], "children": [{"name": "Base", "components": [{"type": "MeshRenderer"}]},
                 {"name": "Label", "components": [{"type": "Text3D"}]}, {"name": "Effect", "active": false},
                 {"name": "Target"}]})";
    }
    return R"({"name": "Slots", "components": [{"type": "EndGameArea", "_properties": {"SlotMaterials": [{"color": [1, 0, 0, 1]}],
             "EndGameSlots": [)" + paths + R"(]}}], "children": [)" + slots + R"(]},)";
}

// Landing segments: good shots come down on x in -1..1, missed ones on x in 6..8, both at y 3, z 40.
inline constexpr float kSuccessXMin = -1, kSuccessXMax = 1, kFailXMin = 6, kFailXMax = 8, kLandY = 3, kLandZ = 40;

// A shot ball at `path`, kinematic until thrown, with its fire trail off.
inline std::string ShotBall(const std::string& path, const SceneOptions& o) {
    const std::string name = path.substr(path.rfind('/') + 1);
    return R"({"name": ")" + name + R"(", "tag": "Ball", "active": false,
        "components": [{"type": "Rigidbody", "_isKinematic": true}, {"type": "SphereCollider", "_radius": 0.25},
                       {"type": "BasketBallEndGame", "_moveTime": {"Min": )" + std::to_string(o.flightMin) +
           R"(, "Max": )" + std::to_string(o.flightMax) + R"(}, "_fireTrailObject": ")" + path + R"(/Trail"}],
        "children": [{"name": "Trail", "active": false}]})";
}

inline std::string ShootScene(const SceneOptions& o) {
    std::string places, placePaths, spares;
    for (int i = 0; i < o.rackPlaces; ++i) {
        if (i > 0) places += ", ", placePaths += ", ";
        placePaths += "\"Rack/Place" + std::to_string(i) + "\"";
        places += R"({"name": "Place)" + std::to_string(i) + R"(", "transform": {"position": [)" + std::to_string(i) +
                  R"(, 1, 30]}, "components": [{"type": "BasketHolderSlot"}], "children": [{"name": "RackBall"}]})";
    }
    for (int i = 0; i < o.shotSpares; ++i) {
        if (i > 0) spares += ", ";
        spares += ShotBall("ShotPool/Spare" + std::to_string(i), o);
    }

    return R"({"objects": [
      {"name": "Save", "components": [{"type": "SaveManager"}]},
      {"name": "Game", "components": [{"type": "GameManager", "playForStakes": )" + std::string(o.stakes ? "true" : "false") +
           (o.oneStarShare < 0 ? std::string() : R"(, "levels": ["Layout"])") + R"(}]},
      {"name": "Layout", "active": false, "components": [{"type": "LevelTuning", "OneStarShare": )" +
           std::to_string(std::max(o.oneStarShare, 0.0f)) + R"(, "TwoStarShare": 0.8, "ThreeStarShare": 0.9}]},
      {"name": "Input", "components": [{"type": "UserInput"}]},
      {"name": "Canvas", "components": [
         {"type": "Canvas"}, {"type": "Animator", "_traceAs": "ui"},
         {"type": "CanvasController", "_tutorialText": "Canvas/Hint", "_canvasFillScreens": [
            {"FillImage": "Canvas/Fill", "TargetImage": "Canvas/Target", "FillBarTimeText": "Canvas/Time"}],
          "_loseTitleText": "Canvas/LoseTitle", "_loseReasonText": "Canvas/LoseReason"}],
       "children": [
         {"name": "Hint", "components": [{"type": "UIElement"}, {"type": "Text"}]},
         {"name": "LoseTitle", "components": [{"type": "UIElement"}, {"type": "Text"}]},
         {"name": "LoseReason", "components": [{"type": "UIElement"}, {"type": "Text"}]},
         {"name": "Fill", "components": [{"type": "UIElement"}, {"type": "Image", "_fillAmount": 0}]},
         {"name": "Target", "components": [{"type": "UIElement"}, {"type": "Image"}]},
         {"name": "Time", "components": [{"type": "UIElement"}, {"type": "Text"}]}]},
      {"name": "Runner", "tag": "Player", "components": [
         {"type": "ForwardsMovement", "_forwardsMovementSpeed": 10},
         {"type": "SphereCollider", "_radius": 0.5}],
       "children": [
         {"name": "Player", "components": [
            {"type": "Animator"},
            {"type": "PlayerViewController", "_propeties": {"PlayerAnimator": "Runner/Player",
               "PlayerBallMeshRenderer": "Runner/Player/HandBall"}},
            {"type": "AnimationEventHandler"}],
          "children": [{"name": "HandBall", "transform": {"position": [0, 2, 1]},
                        "components": [{"type": "MeshRenderer"}]}]}]},
      {"name": "Stack", "components": [{"type": "StackController"}]},
      {"name": "Rack", "components": [{"type": "BasketHolder", "_currentBallCount": )" + std::to_string(o.rackCount) +
           R"(, "_properties": {"BasketHolderSlots": [)" + placePaths + R"(]}}],
       "children": [)" + places + R"(]},
      {"name": "RackPool", "transform": {"position": [0, -10, 0]},
       "components": [{"type": "BasketHolderBallPool", "_objectTemplate": "RackTemplate"}]},
      {"name": "RackTemplate", "active": false},
      {"name": "ShotPool", "transform": {"position": [0, -20, 0]},
       "components": [{"type": "BasketBallEndGamePool", "_objectTemplate": "ShotTemplate"}],
       "children": [)" + spares + R"(]},
      )" + ShotBall("ShotTemplate", o) + R"(,
      {"name": "Basket", "transform": {"position": [0, 0, 40]}, "components": [
         {"type": "BasketEndGame", "_basketObject": "Basket/Body", "_basketLaticeObject": "Basket/Net",
          "_successBallPositions": ["Basket/S0", "Basket/S1"], "_failBallPositions": ["Basket/F0", "Basket/F1"]}],
       "children": [
         {"name": "Body"}, {"name": "Net"},
         {"name": "S0", "transform": {"position": [-1, 3, 0]}}, {"name": "S1", "transform": {"position": [1, 3, 0]}},
         {"name": "F0", "transform": {"position": [6, 3, 0]}}, {"name": "F1", "transform": {"position": [8, 3, 0]}}]},
      {"name": "Area", "transform": {"position": [0, 0, 10]}, "components": [
         {"type": "BoxCollider", "_isTrigger": true, "_size": [10, 4, 1]},
         {"type": "BasketAreaTrigger", "_myBasket": "Basket", "_myBasketHolder": "Rack"}]},
      )" + LandingRow(o.landingSlots) + R"(
      {"name": "Score", "transform": {"position": [0, -50, 0]}, "components": [
         {"type": "BoxCollider", "_isTrigger": true, "_size": [2, 2, 2]},
         {"type": "ParticleSystem", "_playOnAwake": false, "_looping": false, "_duration": 1},
         {"type": "SuccesParticleHandler", "_succesParticle": "Score"}]}]})";
}

// Trace events of the kinds asked for, as "event field..." text: "ui_trigger FillBarIn",
// "shot true 4", "anim_trigger Player IdleAnim", "haptic LightImpact".
class EventLog : public test_support::TraceCapture {
public:
    EventLog() : TraceCapture({"object", "name", "text", "success", "streak"}) {}
};

class ShootWorld : public test_support::GameWorld {
protected:
    ShootWorld() {
        engine::SetPreferences(engine::OpenMemoryStore());
        RegisterSaveComponents();
        RegisterFlowComponents();
        RegisterInputComponents();
        RegisterRunnerComponents();
        RegisterBasketComponents();
        RegisterEndgameComponents();  // the finale's slot row, where a scene has one
    }
    ~ShootWorld() override { engine::SetPreferences(nullptr); }

    void Load(const SceneOptions& options = {}) {
        LoadText(ShootScene(options), "shoot.json");
        Frame();  // starts run: the HUD finds its animator, the player subscribes to the touches
    }

    PlayerViewController& Player() const { return *PlayerViewController::Instance; }
    BasketBallEndGamePool& ShotPool() const { return *BasketBallEndGamePool::Instance; }
    CanvasFillScreen& Bar() const { return CanvasController::Instance->CanvasFillScreenInGame(); }
    engine::Image& Fill() const { return Get<engine::Image>("Canvas/Fill"); }

    void Touch(Ortelune::TouchType type) { Ortelune::UserInput::Instance->TouchEvent.Invoke(type); }
    void AnimationEvent(std::string_view function) {
        EXPECT_TRUE(Get<AnimationEventHandler>("Runner/Player").OnAnimationEvent(function)) << function;
    }
    // The marker is held in the middle of the bar; a good release lifts the finger at a half-full bar,
    // a bad one at an empty bar.
    void Release(bool good) {
        engine::Transform& target = Object("Canvas/Target").GetTransform();
        engine::KillTweens(target);
        target.LocalPosition({0, 0, 0});
        Fill().FillAmount(good ? 0.5f : 0.0f);
        Touch(Ortelune::TouchType::PressUp);
    }
    // The idle clip's fetch of the rack's next ball after a throw (the phase's first fetch event is
    // skipped, so it may take two); the ball lands in the hand 0.5 s later.
    void FetchNextBall() {
        for (int i = 0; i < 2 && !Player().HaveIdleBall(); ++i) AnimationEvent("TakeTheBallForIdle");
    }
    // Level being played and the runner handed to the basket, as the area does it.
    void EnterBasketArea() {
        GameManager::Instance->StartGame();
        Get<BasketAreaTrigger>("Area").OnTriggerEnter(Get<engine::SphereCollider>("Runner"));
    }
    // Shot balls made from the template so far.
    int ShotCopies() const {
        int copies = 0;
        for (const auto& object : _world.Objects())
            if (!object->IsDestroyed() && object->Name() == "ShotTemplate") ++copies;
        return copies - 1;
    }
    // Shot balls in play: active, out of the pool.
    std::vector<engine::GameObject*> FlyingShots() const {
        std::vector<engine::GameObject*> shots;
        for (const auto& object : _world.Objects())
            if (!object->IsDestroyed() && object->ActiveSelf() && object->GetComponent<BasketBallEndGame>())
                shots.push_back(object.get());
        return shots;
    }
};

}  // namespace shoot_test
