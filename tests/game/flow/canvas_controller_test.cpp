/*
 * Checks the HUD controller against scenes loaded from text: where triggers and hint text go,
 * which fill bar is which, and what the three buttons do. Most tests use the full FlowScene, while
 * short inline scenes leave out bars, animator or manager to show how the controller copes.
 * Buttons are wired by handler name in the scene and are clicked through their component. A reload
 * asked for by a click takes effect at the end of the next frame, so those tests look both before
 * and after it.
 */
#include "game/flow/canvas_controller.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "flow_scene.h"

namespace {

using flow_test::EventLog;
using flow_test::FlowScene;
using flow_test::FlowWorld;

TEST_F(FlowWorld, TriggersAndHintGoToTheCanvasAnimatorAndText) {
    Load(FlowScene(1, 0));
    Frame();
    EventLog events;
    Canvas().SetTrigger("FillBarIn");
    Canvas().SetTutorialText("Hold to Shoot");
    // The canvas animator traces as "ui". Asking for anim_trigger as well would reveal a trigger
    // that also reached an animator tracing under the default name.
    EXPECT_EQ(events.Take({"ui_trigger", "anim_trigger", "tutorial_text"}),
              (std::vector<std::string>{"ui_trigger FillBarIn", "tutorial_text Hold to Shoot"}));
    EXPECT_EQ(Object("Canvas/Hint").GetComponent<engine::Text>()->Value(), "Hold to Shoot");
}

TEST_F(FlowWorld, BarsAreTheSceneEntriesInOrder) {
    Load(FlowScene(1, 0));
    EXPECT_EQ(Canvas().CanvasFillScreenInGame().FillImage.Get(), Object("Canvas/Bar0/Fill").GetComponent<engine::Image>());
    EXPECT_EQ(Canvas().CanvasFillScreenEndGame().FillImage.Get(), Object("Canvas/Bar1/Fill").GetComponent<engine::Image>());
    EXPECT_TRUE(_log.Take().empty());
}

// The scene has one bar entry instead of two, and none of that entry's three references is set.
// That gives four errors in a fixed order: the count first, then the fields.
TEST_F(FlowWorld, MissingBarsAreReportedAndTheStandInIsHarmless) {
    Load(R"({"objects": [{"name": "Hud", "components": [{"type": "CanvasController",
             "_canvasFillScreens": [{"FillImage": null}]}]}]})");
    std::vector<std::string> errors;
    for (const test_support::LogLine& line : _log.Take())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.message);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "CanvasController on Hud: _canvasFillScreens has 1 entries; it needs 2 (0: shooting bar, 1: finale bar)",
                          "CanvasController on Hud: _canvasFillScreens[0].FillImage is not set",
                          "CanvasController on Hud: _canvasFillScreens[0].TargetImage is not set",
                          "CanvasController on Hud: _canvasFillScreens[0].FillBarTimeText is not set"}));
    Frame();
    // The scene has no entry for this bar, yet the accessor still returns one that can be called.
    // Its release fails even with a threshold of 1, which spans the whole bar.
    CanvasFillScreen& finale = Canvas().CanvasFillScreenEndGame();
    finale.HoldPressDown(0.5f);
    finale.SetFillBarText(3);
    EXPECT_FALSE(finale.IsSuccessfulUnTouch(1));
    Canvas().SetTrigger("OUT");  // no animator on the object
    Canvas().SetTutorialText("Tap tap to jump high");
}

TEST_F(FlowWorld, StartButtonStartsTheGame) {
    Load(FlowScene(2, 0));
    Frame();
    Object("Canvas/Start").GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Manager().GameState(), GameState::Playing);
}

TEST_F(FlowWorld, StartButtonWithoutAManagerDoesNothing) {
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "CanvasController"}], "children": [
             {"name": "Start", "components": [{"type": "Button", "_onClick": "btn_Start"}]}]}]})");
    Frame();
    EventLog events;
    Object("Canvas/Start").GetComponent<engine::Button>()->Click();
    // Gives anything the click might have put off a frame to happen before the checks.
    Frame();
    EXPECT_FALSE(GameManager::Instance);
    EXPECT_TRUE(events.Take({"game_state", "anim_trigger", "ui_trigger"}).empty());
}

// The parameter is the name of the button's object under Canvas.
class ReloadButton : public FlowWorld, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReloadButton, ReloadsTheActiveSceneByItsBuildIndex) {
    LoadAsSceneOne(FlowScene(2, 0));
    Frame();
    // A Ref tests false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<CanvasController> before = CanvasController::Instance;
    Object(std::string("Canvas/") + GetParam()).GetComponent<engine::Button>()->Click();
    EXPECT_EQ(_builtScenes, std::vector<int>{1});  // not before the end of the frame
    Frame();
    // The game scene sits at index 1, so a reload that always went to index 0 would show up here
    // as {1, 0}.
    EXPECT_EQ(_builtScenes, (std::vector<int>{1, 1}));
    EXPECT_EQ(_world.ActiveScene().buildIndex, 1);
    EXPECT_FALSE(before);
    EXPECT_TRUE(CanvasController::Instance);
}

INSTANTIATE_TEST_SUITE_P(NextAndRetry, ReloadButton, ::testing::Values("Next", "Retry"));

// The second Load adds to the world without replacing the first scene. The later controller
// neither takes over Instance nor removes its object.
TEST_F(FlowWorld, OnlyTheFirstControllerRegistersAndTheSecondStays) {
    Load(FlowScene(1, 0));
    Load(R"({"objects": [{"name": "Hud2", "components": [{"type": "CanvasController"}]}]})");
    Frame();
    EXPECT_EQ(CanvasController::Instance.Get(), Object("Canvas").GetComponent<CanvasController>());
    EXPECT_NE(_world.Find("Hud2"), nullptr);
}

}  // namespace
