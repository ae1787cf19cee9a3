// A small finale scene built through the real scene loader: save manager on an in-memory store, game
// manager, input, the HUD with its two bars, a camera rig, the runner with its character, a two-slot
// stack and the finale, the finale trigger ahead of the runner and a row of landing slots beyond it.
// Frames last 1/64 s unless a test says otherwise, so that timings add up exactly in floats.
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
#include "engine/ui/ui.h"
#include "game/basket/basket_components.h"
#include "game/endgame/end_game_area.h"
#include "game/endgame/endgame_components.h"
#include "game/endgame/player_end_game.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/flow_components.h"
#include "game/flow/game_manager.h"
#include "game/input/input_components.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/runner_components.h"
#include "game/save/helper.h"
#include "game/save/save_components.h"
#include "tests/support/game_world.h"
#include "tests/support/trace_capture.h"

namespace endgame_test {

using Json = nlohmann::json;

// Positions go into the scene text as arrays in x, y, z order.
inline Json Vec(engine::Vector3 v) { return Json::array({v.x, v.y, v.z}); }

// Slot k stands at z = kFirstSlotZ + k·kSlotSpacing; its landing point is 0.5 above it.
inline constexpr float kFirstSlotZ = 10;
inline constexpr float kSlotSpacing = 4;
// Slot 2, for example, has its landing point at (0, 0.5, 18), since 10 + 2·4 = 18. Tests compare
// the runner's final position with this value.
inline engine::Vector3 SlotTarget(int k) { return {0, 0.5f, kFirstSlotZ + kSlotSpacing * static_cast<float>(k)}; }

// Palette entry i is grey with red = (i + 1) / 10, so a colour names its entry.
inline engine::Color PaletteColour(int i) { return {static_cast<float>(i + 1) / 10, 0.5f, 0.5f, 1}; }

// Tests fill this with designated initializers, which must follow the declaration order, so moving
// a field breaks the callers that name several.
struct SceneSetup {
    int slots = 5;
    // Number of SlotMaterials entries, set apart from the slot count: by default five slots share
    // two materials.
    int palette = 2;
    // A share of the bar from 0 to 1. It goes to Bar1 alone; Bar0 starts empty in each scene.
    float startFill = 0;                // of the finale bar
    // Handed over whole as PlayerEndGame's property block, so a key must be spelled as the
    // component reads it, as in {"EndGameTime", 0.25f}.
    Json finale = Json::object();       // PlayerEndGameData overrides
    // At 0 the sphere reaches z 0.5, a full unit short of the trigger; at 2 it covers 1.5..2.5 and
    // overlaps from the start.
    float runnerZ = 0;                  // the trigger spans z 1.5..2.5, the runner's sphere a radius of 0.5
};

// The child names Fill, Target and Time are half of a contract with BarEntry, which spells the
// same names as paths.
inline Json Bar(int index, float fill) {
    // nlohmann::json reads a braced list made up of string-and-value pairs as an object. The
    // objects here rely on that, while lists are spelled Json::array so that they stay arrays
    // whatever they hold.
    return {{"name", "Bar" + std::to_string(index)},
            {"children", Json::array({
                Json{{"name", "Fill"}, {"components", Json::array({Json{{"type", "UIElement"}}, Json{{"type", "Image"}, {"_fillAmount", fill}}})}},
                Json{{"name", "Target"}, {"components", Json::array({Json{{"type", "UIElement"}}, Json{{"type", "Image"}}})}},
                Json{{"name", "Time"}, {"components", Json::array({Json{{"type", "UIElement"}}, Json{{"type", "Text"}}})}}})}};
}

// Gives the paths of the objects Bar(index) makes under the Canvas root. Renaming a part or moving
// the bars means changing both functions.
inline Json BarEntry(int index) {
    const std::string bar = "Canvas/Bar" + std::to_string(index);
    return {{"FillImage", bar + "/Fill"}, {"TargetImage", bar + "/Target"}, {"FillBarTimeText", bar + "/Time"}};
}

// The slot object stands 0.5 below SlotTarget(k) and its Target child 0.5 above the object, so the
// two cancel out: slot 2 sits at (0, 0, 18) and its Target at (0, 0.5, 18). Effect starts
// inactive, which lets a test tell from its active flag whether the landing switched it on.
inline Json Slot(int k) {
    const std::string path = "Slots/Slot" + std::to_string(k);
    return {{"name", "Slot" + std::to_string(k)},
            {"transform", {{"position", Vec(SlotTarget(k) - engine::Vector3{0, 0.5f, 0})}}},
            {"components", Json::array({Json{{"type", "EndGameSlot"},
                                             {"_endPartMeshRenderers", Json::array({path + "/Base", path + "/Rim"})},
                                             {"_endText", path + "/Label"},
                                             {"_particleObject", path + "/Effect"},
                                             {"_targetPos", path + "/Target"}}})},
            {"children", Json::array({Json{{"name", "Base"}, {"components", Json::array({Json{{"type", "MeshRenderer"}}})}},
                                      Json{{"name", "Rim"}, {"components", Json::array({Json{{"type", "MeshRenderer"}}})}},
                                      Json{{"name", "Label"}, {"components", Json::array({Json{{"type", "Text3D"}}})}},
                                      Json{{"name", "Effect"}, {"active", false}},
                                      Json{{"name", "Target"}, {"transform", {{"position", Json::array({0, 0.5, 0})}}}}})}};
}

// The Slots root has no transform of its own, so the children's local positions are also their
// world positions. Moving the root would put the Target objects out of step with SlotTarget.
inline Json SlotRow(int slots, int palette) {
    // Starting from Json::array() keeps an empty row or palette as [] in the text; a default-made
    // Json would be null.
    Json materials = Json::array(), paths = Json::array(), children = Json::array();
    for (int i = 0; i < palette; ++i) {
        const engine::Color c = PaletteColour(i);
        materials.push_back({{"color", Json::array({c.r, c.g, c.b, c.a})}});
    }
    // Path and child are added in the same pass, so entry k of EndGameSlots is the object named
    // Slot k, k steps along the row.
    for (int k = 0; k < slots; ++k) {
        paths.push_back("Slots/Slot" + std::to_string(k));
        children.push_back(Slot(k));
    }
    return {{"name", "Slots"},
            {"components", Json::array({Json{{"type", "EndGameArea"},
                                             {"_properties", {{"SlotMaterials", materials}, {"EndGameSlots", paths}}}}})},
            {"children", children}};
}

// Components find each other by paths from a root object, such as Runner/Stack/Lead, so names and
// nesting in this tree matter as much as the component fields. The text is built afresh for each
// call and depends on the setup alone.
inline std::string FinaleScene(const SceneSetup& setup) {
    Json finale = setup.finale;
    // The Finish box is 1 deep around z 2, which gives the trigger its span of 1.5..2.5. Bar(1,
    // ...) is the finale's bar, and it must stay second in _canvasFillScreens because the
    // fixture's helpers and the tests look for it at Canvas/Bar1.
    Json objects = Json::array({
        Json{{"name", "Save"}, {"components", Json::array({Json{{"type", "SaveManager"}}})}},
        Json{{"name", "Game"}, {"components", Json::array({Json{{"type", "GameManager"}}})}},
        Json{{"name", "Input"}, {"components", Json::array({Json{{"type", "UserInput"}}})}},
        Json{{"name", "Canvas"},
             {"components", Json::array({Json{{"type", "Canvas"}}, Json{{"type", "Animator"}, {"_traceAs", "ui"}},
                                         Json{{"type", "CanvasController"}, {"_tutorialText", "Canvas/Hint"},
                                              {"_canvasFillScreens", Json::array({BarEntry(0), BarEntry(1)})}}})},
             {"children", Json::array({Json{{"name", "Hint"}, {"components", Json::array({Json{{"type", "UIElement"}}, Json{{"type", "Text"}}})}},
                                       Bar(0, 0), Bar(1, setup.startFill)})}},
        Json{{"name", "Camera"},
             {"components", Json::array({Json{{"type", "Animator"}}, Json{{"type", "CameraFollower"}, {"_cameraAnimator", "Camera"}}})}},
        Json{{"name", "Runner"},
             {"tag", "Player"},
             {"transform", {{"position", Json::array({0, 0, setup.runnerZ})}}},
             {"components", Json::array({Json{{"type", "SphereCollider"}, {"_radius", 0.5}},
                                         Json{{"type", "ForwardsMovement"}},
                                         Json{{"type", "PlayerEndGame"}, {"_propeties", finale}}})},
             {"children", Json::array({
                 Json{{"name", "Character"},
                      {"components", Json::array({Json{{"type", "Animator"}},
                                                  Json{{"type", "PlayerViewController"}, {"_propeties", {{"PlayerAnimator", "Runner/Character"}}}}})}},
                 Json{{"name", "Stack"},
                      {"components", Json::array({Json{{"type", "StackController"},
                                                       {"_properties", {{"MovementClamps", {{"X", {{"Min", -3}, {"Max", 3}}},
                                                                                            {"Y", {{"Min", -3}, {"Max", 3}}},
                                                                                            {"Z", {{"Min", -3}, {"Max", 3}}}}}}},
                                                       {"_stackObjects", Json::array({"Runner/Stack/Lead", "Runner/Stack/Slot1"})}}})},
                      {"children", Json::array({Json{{"name", "Lead"}, {"transform", {{"position", Json::array({1, 0, 1})}}},
                                                     {"components", Json::array({Json{{"type", "StackSlot"}}})}},
                                                Json{{"name", "Slot1"}, {"transform", {{"position", Json::array({1, 0, 2})}}},
                                                     {"components", Json::array({Json{{"type", "StackSlot"}}})}}})}}})}},
        Json{{"name", "Finish"},
             {"tag", "EndGameTrigger"},
             {"transform", {{"position", Json::array({0, 0, 2})}}},
             {"components", Json::array({Json{{"type", "BoxCollider"}, {"_isTrigger", true}, {"_size", Json::array({6, 2, 1})}},
                                         Json{{"type", "EndGameTrigger"},
                                              {"_endGameParticles", Json::array({"Finish/Confetti", "Finish/Sparks"})}}})},
             {"children", Json::array({Json{{"name", "Confetti"}, {"active", false}}, Json{{"name", "Sparks"}, {"active", false}}})}},
        SlotRow(setup.slots, setup.palette)});
    return Json{{"objects", objects}}.dump();
}

// Trace lines of the listed kinds, in order, as "kind field..." texts (ui_trigger FillBarEndIn,
// anim_trigger Character FinishShoot, haptic MediumImpact, landing_slot 2 6X, ...).
class EventLog : public test_support::TraceCapture {
public:
    // The trace fields that make up a line's text, index ahead of label as in "landing_slot 2 6X".
    // Tests create the log after loading, to leave out what the setup traced, and a line that Take
    // has returned does not come back in a later Take.
    EventLog() : TraceCapture({"object", "name", "text", "index", "label"}) {}
};

// The usual order is StoreLastLevel if a save is wanted, then Load or LoadIntoFinale, then frames
// and taps. The accessors at the end go through the scene's objects and need a loaded scene.
class EndgameWorld : public test_support::GameWorld {
protected:
    static constexpr float kFrame = 1.0f / 64.0f;

    // The scene text names components by type, so their registration has to come before any Load,
    // as does the store that the save manager works on.
    EndgameWorld() {
        engine::SetPreferences(engine::OpenMemoryStore());
        RegisterSaveComponents();
        RegisterFlowComponents();
        RegisterInputComponents();
        RegisterRunnerComponents();
        RegisterBasketComponents();
        RegisterEndgameComponents();
    }
    // This body runs before the GameWorld base is destroyed, so whatever happens during the base's
    // destruction comes after the in-memory store has been taken away.
    ~EndgameWorld() override { engine::SetPreferences(nullptr); }

    // Replaces the "GameSave" entry with an encrypted save holding a single field; for level 3 the
    // plain text is {"LastLevel":3}. Call it before Load, so that the entry is there when the
    // scene comes up.
    static void StoreLastLevel(int lastLevel) {
        const std::string json = R"({"LastLevel":)" + std::to_string(lastLevel) + "}";
        engine::Preferences().SetString("GameSave", Helper::Encrypt(json).value());
    }

    // Leaves play unstarted. With runnerZ at 2 and two frames run, the finale begins but waits,
    // which is how a test looks at it outside play.
    void Load(const SceneSetup& setup) {
        LoadText(FinaleScene(setup), "finale.json");
    }
    // Loads with the runner inside the trigger, starts play and runs frames until the finale has begun.
    void LoadIntoFinale(const SceneSetup& setup) {
        // The caller's setup is const, so a copy takes the new position; a runnerZ given by the
        // caller is overridden.
        SceneSetup atTrigger = setup;
        atTrigger.runnerZ = 2;
        Load(atTrigger);
        GameManager::Instance->StartGame();
        // The first physics step (0.02 s) falls in the second frame.
        Frames(2);
        // A failed ASSERT returns from this helper only, and the test body goes on. On success the
        // second frame has already counted down 1/64 s: an EndGameTime of 2.5 has 2.484375 left.
        ASSERT_FALSE(ForwardsMovement::Instance->CanMove()) << "the finale did not start";
    }

    void Frames(int count, float frame = kFrame) {
        for (int i = 0; i < count; ++i) _world.Frame(frame);
    }
    // One frame with the finger going down, then one with it going up.
    void Tap(float frame = kFrame) {
        // A tap takes two frames, 1/32 s at kFrame, and the countdown runs through both.
        Press(frame);
        Release(frame);
    }
    // The flag is up for exactly one frame; left set, it would read as a new press in each frame
    // after. pointerHeld is not touched, so a test of a long hold sets it itself.
    void Press(float frame = kFrame) {
        _world.Input().pointerDown = true;
        _world.Frame(frame);
        _world.Input().pointerDown = false;
    }
    // The frame run here already counts as released time: with a drain interval of 0.25 s, the
    // first drain falls in frame 16 counting this one as 1.
    void Release(float frame = kFrame) {
        _world.Input().pointerUp = true;
        _world.Frame(frame);
        _world.Input().pointerUp = false;
    }

    // Reads the bar through the controller, the way the game reaches it, while BarText goes by
    // scene path; both end at Bar1.
    float Fill() const { return CanvasController::Instance->CanvasFillScreenEndGame().FillAmount(); }
    // Empty until the countdown first writes to it, which it does not do outside play.
    std::string BarText() const { return Get<engine::Text>("Canvas/Bar1/Time").Value(); }
    PlayerEndGame& Finale() const { return *PlayerEndGame::Instance; }
};

}  // namespace endgame_test
