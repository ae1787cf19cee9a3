/*
 * Hands the level over from the run to the finale when something tagged crosses the volume. Two
 * flags keep the steps apart: one closes the trigger once the player has entered, the other makes
 * the effects light a single time. A ball sets only the second, so the player arriving after it
 * still starts the finale.
 */
#include "game/endgame/end_game_trigger.h"

#include "engine/core/fields.h"
#include "engine/physics/colliders.h"
#include "game/basket/player_view_controller.h"
#include "game/endgame/player_end_game.h"
#include "game/flow/canvas_controller.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/stack_controller.h"
#include "game/save/save_manager.h"

namespace {

void StopStack() {
    if (StackController* stack = StackController::Instance.Get()) stack->CanMove(false);
}

// Without a save manager the answer is false, so the hint stays away.
bool OnFirstLevel() {
    const SaveManager* save = SaveManager::Instance.Get();
    return save && save->GameSaveState.LastLevel() == 1;
}

}  // namespace

void EndGameTrigger::Reflect(engine::Fields<EndGameTrigger>& fields) {
    fields.Add("_endGameParticles", &EndGameTrigger::_endGameParticles);
}

void EndGameTrigger::OnTriggerEnter(engine::Collider& other) {
    if (_isEndGameStarted) return;
    const engine::GameObject& arriving = other.GetGameObject();
    if (arriving.CompareTag("Ball")) {
        StopStack();
    } else if (arriving.CompareTag("Player")) {
        StartEndGame();
    } else {
        return;
    }
    PlayEffects();
}

void EndGameTrigger::StartEndGame() {
    // Has to come before the finale is started below: that call fires the character's
    // FinishIdle_IN, which should be the last trigger it receives here.
    if (PlayerViewController* player = PlayerViewController::Instance.Get()) player->SetTrigger("NullState");
    if (ForwardsMovement* run = ForwardsMovement::Instance.Get()) run->CanMove(false);
    StopStack();
    CanvasController* canvas = CanvasController::Instance.Get();
    if (canvas) canvas->SetTrigger("FillBarEndIn");
    if (canvas && OnFirstLevel()) {
        // The text goes in before the animation that brings it on screen, so no older text slides
        // in.
        canvas->SetTutorialText(kHint);
        canvas->SetTrigger("Tutorial_IN");
    }
    if (PlayerEndGame* finale = PlayerEndGame::Instance.Get()) finale->IsEndGameStarted(true);
    _isEndGameStarted = true;
}

void EndGameTrigger::PlayEffects() {
    if (_isTriggered) return;
    _isTriggered = true;
    for (const engine::Ref<engine::GameObject>& effect : _endGameParticles)
        if (engine::GameObject* object = effect.Get()) object->SetActive(true);
}
