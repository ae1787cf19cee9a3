/*
 * Passes HUD requests on to the scene's texts and animator, and turns button presses into a game
 * start or a scene reload. Awake registers the controller and logs bar references the scene left
 * unset; Start then looks up the animator that triggers and bools go to. Text and animator calls
 * do nothing while their reference is empty, so a partly wired scene still runs. Next, Retry and
 * Daily all end in a reload of the active scene, and the daily request left in the world at that
 * point helps decide which level comes up.
 */
#include "game/flow/canvas_controller.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/flow/daily_level.h"
#include "game/flow/game_manager.h"

void CanvasController::Reflect(engine::Fields<CanvasController>& fields) {
    fields.Add("_tutorialText", &CanvasController::_tutorialText);
    fields.Add("_canvasFillScreens", &CanvasController::_canvasFillScreens);
    fields.Add("_loseTitleText", &CanvasController::_loseTitleText);
    fields.Add("_loseReasonText", &CanvasController::_loseReasonText);
}

void CanvasController::Awake() {
    if (!Instance) Instance = this;
    ReportMissingBars();
}

// Until this has run, SetTrigger and SetBool find no animator and the call is lost.
void CanvasController::Start() { _myAnimator = GetComponent<engine::Animator>(); }

// Looks only at the entries the game uses: with one entry it logs the short list and then that
// entry's unset references, while a third entry would not be checked.
void CanvasController::ReportMissingBars() const {
    const std::string where = "CanvasController on " + GetGameObject().Path() + ": ";
    if (_canvasFillScreens.size() < kBarCount) {
        engine::LogError(where + "_canvasFillScreens has " + std::to_string(_canvasFillScreens.size()) +
                         " entries; it needs 2 (0: shooting bar, 1: finale bar)");
    }
    for (std::size_t i = 0; i < _canvasFillScreens.size() && i < kBarCount; ++i) {
        const CanvasFillScreen& bar = _canvasFillScreens[i];
        const std::string field = "_canvasFillScreens[" + std::to_string(i) + "].";
        if (!bar.FillImage) engine::LogError(where + field + "FillImage is not set");
        if (!bar.TargetImage) engine::LogError(where + field + "TargetImage is not set");
        if (!bar.FillBarTimeText) engine::LogError(where + field + "FillBarTimeText is not set");
    }
}

CanvasFillScreen& CanvasController::FillScreen(std::size_t index) {
    return index < _canvasFillScreens.size() ? _canvasFillScreens[index] : _missingBar;
}

void CanvasController::SetTutorialText(std::string_view text) {
    if (engine::Trace::Enabled()) engine::Trace::Event("tutorial_text").Field("text", text);
    if (engine::Text* hint = _tutorialText.Get()) hint->Value(text);
}

void CanvasController::ShowLoss(std::string_view title, std::string_view reason) {
    if (engine::Text* text = _loseTitleText.Get()) text->Value(title);
    if (engine::Text* text = _loseReasonText.Get()) text->Value(reason);
}

void CanvasController::SetTrigger(std::string_view triggerName) {
    if (engine::Animator* animator = _myAnimator.Get()) animator->SetTrigger(triggerName);
}

void CanvasController::SetBool(std::string_view boolName, bool value) {
    if (engine::Animator* animator = _myAnimator.Get()) animator->SetBool(boolName, value);
}

void CanvasController::btn_Start() {
    if (GameManager* manager = GameManager::Instance.Get()) manager->StartGame();
}

// The request object survives a reload, so it has to be cancelled before LoadGame; otherwise the
// new scene would find it and choose the daily layout again.
void CanvasController::btn_Next() {
    DailyLevel::Cancel(GetWorld());
    LoadGame();
}

void CanvasController::btn_Daily() {
    const GameManager* manager = GameManager::Instance.Get();
    // Past the start state the press is dropped, so it cannot reload over a running level.
    if (manager && manager->GameState() != GameState::Null) return;
    engine::World& world = GetWorld();
    if (manager && manager->Daily()) DailyLevel::Cancel(world);
    else DailyLevel::Request(world, world.Today());
    LoadGame();
}

void CanvasController::LoadGame() {
    engine::World& world = GetWorld();
    world.LoadScene(world.ActiveScene().buildIndex);
}
