/*
 * Turns trigger contacts with the runner into a fall animation on entry and stack hits while the
 * contact lasts, ignoring other colliders.
 */
#include "game/runner/oil_obstacle.h"

#include "engine/physics/colliders.h"
#include "game/flow/game_manager.h"
#include "game/flow/player_view.h"
#include "game/runner/stack_controller.h"
#include "game/util/registered.h"

namespace {

// The tag is read from the collider's own object, so a collider on a child needs the tag itself.
bool IsRunner(const engine::Collider& other) { return other.GetGameObject().CompareTag("Player"); }

}  // namespace

void OilObstacle::OnTriggerEnter(engine::Collider& other) {
    if (!IsRunner(other)) return;
    if (PlayerView* player = Registered<PlayerView>::Get()) player->SetTrigger("Fall_IN");
}

void OilObstacle::OnTriggerStay(engine::Collider& other) {
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->GameState() != GameState::Playing) return;
    if (!IsRunner(other)) return;
    if (StackController* stack = StackController::Instance.Get()) stack->HitObstacle();
}
