/*
 * Advances the runner in each physics step in which its own flag is set and the game state is
 * Playing. CanMove changes that flag together with the character's animation, while OnlySetCanMove
 * changes the flag alone.
 */
#include "game/runner/forwards_movement.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "game/flow/game_manager.h"
#include "game/flow/player_view.h"
#include "game/util/registered.h"

void ForwardsMovement::Reflect(engine::Fields<ForwardsMovement>& fields) {
    fields.Add("_forwardsMovementSpeed", &ForwardsMovement::_forwardsMovementSpeed);
}

void ForwardsMovement::Awake() {
    if (!Instance) {
        Instance = this;
    } else if (Instance.Get() != this) {
        GetWorld().Destroy(GetGameObject());
    }
}

void ForwardsMovement::CanMove(bool value) {
    // Stored before the player lookup, so movement obeys the call even when no view is registered.
    _canMove = value;
    PlayerView* player = Registered<PlayerView>::Get();
    if (!player) return;
    if (value) {
        player->SetTrigger("RunAnimIn");
        player->SetBallView(true);
    } else {
        player->SetTrigger("IdleAnim");
    }
}

void ForwardsMovement::FixedUpdate() {
    if (!_canMove) return;
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->GameState() != GameState::Playing) return;
    engine::Transform& transform = GetTransform();
    // At speed 6 and a physics step of 0.02 s this adds 0.12 units.
    transform.Position(transform.Position() + engine::Vector3::Forward() * (_forwardsMovementSpeed * engine::FixedDeltaTime()));
}
