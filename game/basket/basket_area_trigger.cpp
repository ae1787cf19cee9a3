#include "game/basket/basket_area_trigger.h"

#include "engine/core/fields.h"
#include "engine/physics/colliders.h"
#include "game/basket/basket_holder.h"
#include "game/basket/player_view_controller.h"
#include "game/flow/game_manager.h"
#include "game/flow/canvas_controller.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/stack_controller.h"
#include "game/save/save_manager.h"

namespace {

// The saved progress; a scene without a save manager plays as a fresh install.
int SavedLastLevel() {
    SaveManager* save = SaveManager::Instance.Get();
    return save ? save->GameSaveState.LastLevel() : 1;
}

// Played for stakes, a shooting phase with nothing to shoot is lost: the rack is empty and no ball
// taken by the machine is still on its way there.
bool NothingToShoot(const BasketHolder* holder) {
    const GameManager* game = GameManager::Instance.Get();
    if (!game || !game->PlaysForStakes()) return false;
    return (!holder || holder->CurrentBallCount() <= 0) && game->Tally().OnTheirWay() <= 0;
}

}  // namespace

void BasketAreaTrigger::Reflect(engine::Fields<BasketAreaTrigger>& fields) {
    fields.Add("_myBasket", &BasketAreaTrigger::_myBasket);
    fields.Add("_myBasketHolder", &BasketAreaTrigger::_myBasketHolder);
}

void BasketAreaTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject().CompareTag("Player")) return;
    if (NothingToShoot(_myBasketHolder.Get())) {
        // The run stops where the shooting would have been, and the lose screen comes up. The character
        // stops with empty hands: it has nothing to shoot, and shows it.
        if (ForwardsMovement* run = ForwardsMovement::Instance.Get()) run->CanMove(false);
        if (StackController* stack = StackController::Instance.Get()) stack->CanMove(false);
        if (PlayerViewController* player = PlayerViewController::Instance.Get()) player->SetBallView(false);
        if (GameManager* game = GameManager::Instance.Get()) game->FailedGame(LossReason::EmptyRack);
        return;
    }
    PlayerViewController* player = PlayerViewController::Instance.Get();
    if (player) {
        player->BasketHolder(_myBasketHolder);
        player->BasketEndGame(_myBasket);
    }
    if (ForwardsMovement* run = ForwardsMovement::Instance.Get()) run->CanMove(false);
    if (StackController* stack = StackController::Instance.Get()) stack->CanMove(false);
    if (CanvasController* canvas = CanvasController::Instance.Get()) {
        if (SavedLastLevel() == 1) {
            canvas->SetTrigger("Tutorial_IN");
            canvas->SetTutorialText("Hold to Shoot");
        }
        canvas->SetTrigger("FillBarIn");
        canvas->CanvasFillScreenInGame().SetTargetPos();
    }
    if (player) player->IsBasketStateStarted(true);
}
