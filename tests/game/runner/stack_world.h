// A small runner level for the stack tests, built as a scene file and loaded through the real scene
// loader: a game manager already playing, the touch input, a runner carrying a column of slots (the
// lead slot may hold a ball), loose balls and obstacles on the road. Frames are real engine frames; the
// finger is a scripted pointer.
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
#include "game/input/input_components.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/runner_components.h"
#include "game/runner/stack_controller.h"
#include "game/runner/stack_object.h"
#include "game/runner/stack_slot.h"
#include "tests/support/game_world.h"
#include "tests/support/player_stand_in.h"
#include "tests/support/trace_capture.h"

namespace stack_test {

using engine::Vector3;
using Json = nlohmann::json;

struct Level {
    int slotCount = 6;
    float slotSpacing = 1.2f;  // along +Z from the runner, the lead slot 2 units ahead
    float movementSpeed = 8;
    float followSpeed = 5;
    float clampX = 5;
    bool removeSingle = false;
    float forwardSpeed = 0;  // the runner stands still unless a test wants the run
    bool leadBall = true;
    std::string leadBallTag = "Untagged";
    bool leadIsPlayerView = false;    // the lead ball as the game ships it: the player's own
    std::vector<Vector3> looseBalls;  // world positions
    std::vector<Vector3> obstacles;   // world positions of 2x2x1 boxes tagged "Obstacle"
};

inline Json Array(Vector3 v) { return Json::array({v.x, v.y, v.z}); }

// A ball with a trigger sphere, an animated visual child and an inactive blow-up effect child.
inline Json Ball(const std::string& name, const std::string& path, std::string_view tag, Vector3 position) {
    return Json{{"name", name},
                {"tag", tag},
                {"transform", {{"position", Array(position)}}},
                {"components",
                 Json::array({Json{{"type", "SphereCollider"}, {"_isTrigger", true}, {"_radius", 0.5}},
                              Json{{"type", "StackObject"},
                                   {"_propeties", {{"ChildObjectAnimator", path + "/Visual"}, {"BlowParticle", path + "/Blow"}}}}})},
                {"children", Json::array({Json{{"name", "Visual"}, {"components", Json::array({Json{{"type", "Animator"}}})}},
                                          Json{{"name", "Blow"}, {"active", false}}})}};
}

inline std::string SlotName(int i) { return "Slot" + std::to_string(i); }
inline std::string SlotPath(int i) { return "Runner/Stack/" + SlotName(i); }

inline std::string LevelScene(const Level& level) {
    Json slots = Json::array();
    Json slotPaths = Json::array();
    for (int i = 0; i < level.slotCount; ++i) {
        Json slot{{"name", SlotName(i)},
                  {"transform", {{"position", Json::array({0, 0, 2 + i * level.slotSpacing})}}},
                  {"components", Json::array({Json{{"type", "StackSlot"}}})}};
        if (i == 0 && level.leadBall)
            slot["children"] = Json::array({Ball("LeadBall", SlotPath(0) + "/LeadBall", level.leadBallTag, {0, 3, 0})});
        if (i == 0 && level.leadBall && level.leadIsPlayerView)
            slot["children"][0]["components"][1]["_isPlayerView"] = true;
        slots.push_back(slot);
        slotPaths.push_back(SlotPath(i));
    }
    Json properties{{"MovementSpeed", level.movementSpeed},
                    {"SideWaySpeedOnStackItems", level.followSpeed},
                    {"MovementClamps", {{"X", {{"Min", -level.clampX}, {"Max", level.clampX}}}}},
                    {"RemoveSingle", level.removeSingle}};
    Json objects = Json::array(
        {Json{{"name", "Game"}, {"components", Json::array({Json{{"type", "GameManager"}, {"gameState", "Playing"}}})}},
         Json{{"name", "Input"}, {"components", Json::array({Json{{"type", "UserInput"}}})}},
         Json{{"name", "Runner"},
              {"tag", "Player"},
              {"components", Json::array({Json{{"type", "ForwardsMovement"}, {"_forwardsMovementSpeed", level.forwardSpeed}}})},
              {"children", Json::array({Json{{"name", "Stack"},
                                             {"components", Json::array({Json{{"type", "StackController"},
                                                                              {"_properties", properties},
                                                                              {"_stackObjects", slotPaths}}})},
                                             {"children", slots}}})}}});
    for (std::size_t i = 0; i < level.looseBalls.size(); ++i) {
        const std::string name = "Loose" + std::to_string(i);
        objects.push_back(Ball(name, name, "Ball", level.looseBalls[i]));
    }
    for (std::size_t i = 0; i < level.obstacles.size(); ++i)
        objects.push_back(Json{{"name", "Obstacle" + std::to_string(i)},
                               {"tag", "Obstacle"},
                               {"transform", {{"position", Array(level.obstacles[i])}}},
                               {"components", Json::array({Json{{"type", "BoxCollider"}, {"_isTrigger", true},
                                                                {"_size", Json::array({2, 2, 1})}}})}});
    return Json{{"objects", objects}}.dump();
}

// Trace events of one kind, as "name" texts, in order.
class TraceLog : public test_support::TraceCapture {
public:
    TraceLog() : TraceCapture({"object", "name"}, false) {}
};

class StackWorld : public test_support::GameWorld {
protected:
    StackWorld() {
        RegisterFlowComponents();
        RegisterInputComponents();
        RegisterRunnerComponents();
        test_support::PlayerStandIn::Register();
    }

    void Load(const Level& level) {
        LoadText(LevelScene(level), "stack.json");
        Frame();  // Start: the controller subscribes to the input
    }

    void RunFor(float seconds, float frame = kFrame) {
        for (float t = 0; t < seconds - 1e-4f; t += frame) Frame(frame);
    }

    // ---- the scripted finger (a pointer on a screen without touch)
    void PointerDown(float x, float y) {
        _pointer = {x, y};
        engine::InputState& input = _world.Input();
        input = {};
        input.pointerDown = input.pointerHeld = true;
        input.pointerPosition = _pointer;
        Frame();
    }
    // One frame with the finger held at `pointer + delta`.
    void DragBy(float dx, float dy, float frame = kFrame) {
        _pointer = {_pointer.x + dx, _pointer.y + dy};
        engine::InputState& input = _world.Input();
        input = {};
        input.pointerHeld = true;
        input.pointerPosition = _pointer;
        Frame(frame);
    }
    void PointerUp() {
        engine::InputState& input = _world.Input();
        input = {};
        input.pointerUp = true;
        input.pointerPosition = _pointer;
        Frame();
        input = {};
    }

    StackController& Controller() const { return *StackController::Instance; }
    StackSlot& Slot(int i) const { return *Controller().StackObjects()[static_cast<std::size_t>(i)]; }
    float SlotX(int i) const { return Slot(i).GetTransform().LocalPosition().x; }
    StackObject& BallAt(std::string_view path) const { return *Object(path).GetComponent<StackObject>(); }
    // The ball whose object is a child of slot i, or nullptr.
    StackObject* BallInSlot(int i) const {
        engine::Transform& slot = Slot(i).GetTransform();
        return slot.ChildCount() > 0 ? slot.GetChild(0)->GetGameObject().GetComponent<StackObject>() : nullptr;
    }
    // A loose ball made at `position` (outside any scene file), collider and all.
    StackObject& MakeBall(const std::string& name, Vector3 position) {
        Json scene{{"objects", Json::array({Ball(name, name, "Ball", position)})}};
        engine::SceneLoadResult loaded = engine::LoadSceneText(_world, scene.dump(), "ball.json");
        EXPECT_TRUE(loaded.Ok()) << loaded.error;
        return *loaded.roots.at(0)->GetComponent<StackObject>();
    }
    // Fills slots 1..count through pick-ups and lets hops and scale waves finish.
    std::vector<StackObject*> FillSlots(int count) {
        std::vector<StackObject*> balls;
        for (int i = 0; i < count; ++i) {
            StackObject& ball = MakeBall("Stacked" + std::to_string(i + 1), {0, 3, 30.0f + 3 * i});
            Controller().AddItem(ball.GetGameObject());
            balls.push_back(&ball);
        }
        RunFor(1.5f);
        return balls;
    }

    engine::Vector2 _pointer;
};

// A trigger box tagged `tag`, optionally with one more component; placed off the road until a test
// moves it onto a ball.
inline engine::GameObject& MakeVolume(engine::World& world, const std::string& name, const std::string& tag,
                                      Json extra = nullptr, Json children = Json::array()) {
    Json components = Json::array({Json{{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", Json::array({1, 1, 1})}}});
    if (!extra.is_null()) components.push_back(extra);
    Json scene{{"objects", Json::array({Json{{"name", name},
                                             {"tag", tag},
                                             {"transform", {{"position", Json::array({100, 100, 100})}}},
                                             {"components", components},
                                             {"children", children}}})}};
    engine::SceneLoadResult loaded = engine::LoadSceneText(world, scene.dump(), name + ".json");
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    return *loaded.roots.at(0);
}

// Puts `volume` on `ball` and runs one physics step, so exactly that pair enters.
class Contacts : public StackWorld {
protected:
    void Touch(engine::GameObject& volume, const StackObject& ball) {
        volume.GetTransform().Position(ball.GetTransform().Position());
        Frame(0.02f);
        volume.GetTransform().Position({100, 100, 100});
        Frame(0.02f);
    }
};

}  // namespace stack_test
