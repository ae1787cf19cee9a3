/*
 * Sorts each frame of play into a moment and adds its length to the level's totals. Observe asks
 * Moment, which reads the game's live singletons and, on the first playing frame, has CollectLevel
 * list the balls and hazards once. StartLevel empties those lists, so it has to run before a new
 * scene is observed, or the old level's hazards would still count.
 */
#include "game/autoplay/level_pace.h"

#include "engine/physics/physics.h"
#include "game/basket/basket_holder.h"
#include "game/basket/player_view_controller.h"
#include "game/endgame/player_end_game.h"
#include "game/flow/game_manager.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/oil_obstacle.h"
#include "game/runner/stack_controller.h"
#include "game/runner/stack_object.h"

namespace {

constexpr float kBallRadius = 0.5f;

}  // namespace

PaceClock::PaceClock() {
    _balls.reserve(128);
    _hazardEnds.reserve(64);
}

void PaceClock::StartLevel() {
    _pace = LevelPace{};
    _collected = false;
    _balls.clear();
    _hazardEnds.clear();
}

// Objects inactive or destroyed at this moment are left out for the whole level, since the scan is
// not repeated until StartLevel.
void PaceClock::CollectLevel(const engine::World& world) {
    _collected = true;
    // How far across the column can reach: its clamps, and a ball's radius either side.
    float reachMin = -1e9f, reachMax = 1e9f;
    // Without a stack controller the reach stays so wide that practically no obstacle counts as
    // blocking the way.
    if (const StackController* stack = StackController::Instance.Get()) {
        reachMin = stack->Properties().MovementClamps.X.Min - kBallRadius;
        reachMax = stack->Properties().MovementClamps.X.Max + kBallRadius;
    }
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        if (StackObject* ball = object->GetComponent<StackObject>()) _balls.emplace_back(ball);
        if (!object->CompareTag("Obstacle") && !object->GetComponent<OilObstacle>()) continue;
        const engine::Collider* collider = object->GetComponent<engine::BoxCollider>();
        if (!collider) continue;
        const engine::Bounds bounds = collider->Bounds();
        // With clamps of -2 to 2 the reach is -2.5 to 2.5: an obstacle spanning -3 to 3 is
        // skipped, one spanning -3 to 1 is kept.
        if (bounds.Min().x <= reachMin && bounds.Max().x >= reachMax) continue;  // no way round
        _hazardEnds.push_back(bounds.Max().z);
    }
}

// Hazards are compared by the far side stored at collection, balls by their state and position
// now, so a ball picked up or destroyed since then stops counting. Something exactly at the
// runner's Z is already passed.
bool PaceClock::SomethingAhead(float runnerZ) const {
    for (float end : _hazardEnds)
        if (end > runnerZ) return true;
    for (const engine::Ref<StackObject>& ref : _balls) {
        const StackObject* ball = ref.Get();
        if (!ball || ball->IsControlled() || ball->StackObjectState() != StackObjectState::InGame) continue;
        const engine::GameObject& object = ball->GetGameObject();
        if (object.ActiveInHierarchy() && object.CompareTag("Ball") && ball->GetTransform().Position().z > runnerZ) return true;
    }
    return false;
}

PaceMoment PaceClock::Moment(const engine::World& world) {
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->GameState() != GameState::Playing) return PaceMoment::NotPlaying;
    if (!_collected) CollectLevel(world);

    // Tested before the finale and the run: once the basket state has started, the answer is
    // Shooting or Waiting and nothing below is reached.
    if (const PlayerViewController* player = PlayerViewController::Instance.Get(); player && player->IsBasketStateStarted()) {
        const BasketHolder* rack = player->GetBasketHolder();
        // An idle ball that is not yet in the hand is still on its way there, so it counts even
        // when the rack is empty.
        const bool fetching = player->HaveIdleBall() && !player->BallInHand();
        const bool ballToCome = player->BallInHand() || fetching || (rack && rack->CurrentBallCount() > 0) ||
                                game->Tally().OnTheirWay() > 0;
        return ballToCome ? PaceMoment::Shooting : PaceMoment::Waiting;
    }
    if (const PlayerEndGame* finale = PlayerEndGame::Instance.Get(); finale && finale->TakesTaps()) return PaceMoment::Tapping;
    const ForwardsMovement* run = ForwardsMovement::Instance.Get();
    const StackController* stack = StackController::Instance.Get();
    if (run && run->CanMove() && stack && stack->CanMove() && SomethingAhead(run->GetTransform().Position().z))
        return PaceMoment::Steering;
    return PaceMoment::Waiting;
}

void PaceClock::Observe(const engine::World& world) {
    const PaceMoment moment = Moment(world);
    if (moment == PaceMoment::NotPlaying) return;
    const float frame = world.DeltaTime();
    _pace.playSeconds += frame;
    if (moment == PaceMoment::Waiting) _pace.waitingSeconds += frame;
    // Counted apart from the moment, so shooting and waiting overlap: a 10 s phase whose last 2 s
    // wait adds 10 to shootingSeconds and 2 to waitingSeconds.
    const PlayerViewController* player = PlayerViewController::Instance.Get();
    if (player && player->IsBasketStateStarted()) _pace.shootingSeconds += frame;
}
