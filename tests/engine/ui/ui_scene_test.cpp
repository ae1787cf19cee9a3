// The HUD as a scene file describes it: the field declarations drive the real loader.
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "tests/support/trace_capture.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

// Loads a small HUD from scene text and checks that its panels, button and fill image behave as
// the fields say. The component types are registered before each load, so that the loader can
// resolve the type names in the text. Frames then drive the rest: pointer input clicks the button,
// its handler sets an animator trigger, and the new state decides which panel is active. One test
// uses the text as it stands, another edits it first, and the last feeds the loader a bad field.
constexpr const char* kHud = R"({"objects": [
  {"name": "Canvas", "components": [
     {"type": "Canvas", "_referenceResolution": [1080, 1920]},
     {"type": "Animator", "_controller": "sample.json", "_traceAs": "ui"}],
   "children": [
     {"name": "Menu", "components": [{"type": "UIPanel", "_states": ["Idle"]}],
      "children": [
        {"name": "StartButton", "transform": {"position": [0, -500, 0]},
         "components": [{"type": "UIElement", "_size": [400, 200]},
                        {"type": "Button", "_onClick": "Hud.Start"},
                        {"type": "Text", "_text": "PLAY", "_fontSize": 60, "_color": [1, 1, 1]}]}]},
     {"name": "Bar", "active": false, "components": [{"type": "UIPanel", "_states": ["Shoot", "Recover"]}],
      "children": [
        {"name": "Fill", "components": [{"type": "UIElement", "_size": [60, 350]},
                                        {"type": "Image", "_fillAmount": 0.5, "_fillMethod": "Vertical"}]}]}]}]})";

TEST(UiScene, LoadedHudSwitchesPanelsOnItsTriggersAndClicksItsButton) {
    test_support::LogCapture log;  // the sample's events have no receiver here
    RegisterAnimComponents();
    RegisterUiComponents();
    World world;
    SceneLoadResult loaded = LoadSceneText(world, kHud, "hud.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;

    Animator* animator = world.Find("Canvas")->GetComponent<Animator>();
    // The handler is registered by name, the same string as the button's _onClick, and keeps a
    // pointer to this world's animator.
    RegisterButtonHandler("Hud.Start", [animator](Button&) { animator->SetTrigger("Shoot"); });
    test_support::TraceCapture capture;
    const std::string& trace = capture.text;

    world.Frame(1.0f / 60.0f);
    EXPECT_TRUE(world.Find("Menu")->ActiveSelf());
    EXPECT_FALSE(world.FindByPath("Canvas/Bar")->ActiveSelf());
    EXPECT_EQ(world.Find("StartButton")->GetComponent<Text>()->Value(), "PLAY");

    InputState& input = world.Input();
    // On a screen of the reference size the centre is (540, 960), and the button sits 500 below it
    // at (540, 460). This is the middle of its 400 by 200 area.
    input.pointerPosition = {540, 460};
    // A click takes a press in one frame and a release in a later one. The test sets and clears
    // the flags by hand, so that each edge lasts a single frame.
    input.pointerDown = input.pointerHeld = true;
    world.Frame(1.0f / 60.0f);
    input.pointerDown = input.pointerHeld = false;
    input.pointerUp = true;
    world.Frame(1.0f / 60.0f);  // the click fires the trigger after this frame's animators
    input.pointerUp = false;
    // The trigger was set too late for the previous frame's animators, so the panels switch only
    // in this one.
    world.Frame(1.0f / 60.0f);
    // Removed while the world still exists, because the captured animator pointer dies with it.
    UnregisterButtonHandler("Hud.Start");

    EXPECT_FALSE(world.Find("Menu")->ActiveSelf());
    GameObject* bar = world.FindByPath("Canvas/Bar");
    EXPECT_TRUE(bar->ActiveSelf());
    Image* fill = bar->GetTransform().Find("Fill")->GetGameObject().GetComponent<Image>();
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.5f);
    EXPECT_EQ(fill->FillMethod(), ImageFillMethod::Vertical);
    EXPECT_NE(trace.find(R"("event":"ui_trigger","name":"Shoot"})"), std::string::npos) << trace;
}

TEST(UiScene, AReloadedSceneShowsOnlyItsFirstStatesPanelsBeforeItIsFirstDrawn) {
    test_support::LogCapture log;
    RegisterAnimComponents();
    RegisterUiComponents();
    World world;
    // Both panels active in the file, as a scene is written: only the animator's first state's may show.
    std::string text = kHud;
    const std::string hidden = R"("name": "Bar", "active": false)";
    // The search string must match kHud to the space. If it is not found, replace throws
    // std::out_of_range, so the test can't go on with an unedited scene.
    text.replace(text.find(hidden), hidden.size(), R"("name": "Bar")");
    // The builder reads the edited text on every load, so the first load and the reload both start
    // with Bar active.
    world.SetSceneBuilder([&](World& w, int) { return LoadSceneText(w, text, "hud.json").Ok(); }, {"Hud"});
    ASSERT_TRUE(world.LoadSceneNow(0));
    world.Frame(1.0f / 60.0f);
    // The reload happens at the end of a frame and the picture of that frame shows the new scene.
    world.LoadScene(0);
    world.Frame(1.0f / 60.0f);
    EXPECT_TRUE(world.Find("Menu")->ActiveSelf());
    // The file now has Bar active, so it can be inactive here only if the animator's first state
    // was applied within the reload's own frame.
    EXPECT_FALSE(world.FindByPath("Canvas/Bar")->ActiveSelf()) << "a panel of another state shows in the reload's picture";
}

// An unknown field must fail the whole load rather than be skipped, and the error has to name it
// so that a typo in a scene can be found.
TEST(UiScene, UnknownUiFieldIsALoadErrorNamingIt) {
    RegisterUiComponents();
    World world;
    SceneLoadResult loaded = LoadSceneText(world, R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "_fill": 1}]}]})", "hud.json");
    EXPECT_FALSE(loaded.Ok());
    EXPECT_NE(loaded.error.find("_fill"), std::string::npos) << loaded.error;
}

}  // namespace
}  // namespace engine
