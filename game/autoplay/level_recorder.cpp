#include "game/autoplay/level_recorder.h"

#include <cstdio>

#include "engine/anim/anim.h"
#include "game/basket/player_view_controller.h"
#include "game/endgame/end_game_area.h"
#include "game/flow/game_manager.h"
#include "game/runner/stack_controller.h"
#include "game/save/save_manager.h"

namespace {

int FilledBallSlots() {
    const StackController* stack = StackController::Instance.Get();
    if (!stack) return 0;
    int filled = 0;
    const auto& slots = stack->StackObjects();
    for (std::size_t i = 1; i < slots.size(); ++i)
        if (const StackSlot* slot = slots[i].Get(); slot && slot->IsFilled()) ++filled;
    return filled;
}

bool PlayerShooting(const PlayerViewController* player) {
    const engine::Animator* animator = player ? player->Properties().PlayerAnimator.Get() : nullptr;
    return animator && animator->IsInState("Shoot");
}

}  // namespace

void LevelRecorder::StartLevel() {
    _current = LevelReport{};
    if (const SaveManager* save = SaveManager::Instance.Get()) _current.level = save->GameSaveState.LastLevel();
    _endedCurrent = false;
    _filledSlots = 0;
    _streak = 0;
    _wasShooting = false;
}

void LevelRecorder::Observe(const engine::World& world) {
    if (_scene.NewScene(world)) StartLevel();
    if (_endedCurrent) return;
    const GameManager* game = GameManager::Instance.Get();
    if (!game) return;

    const int filled = FilledBallSlots();
    if (filled > _filledSlots) _current.ballsCollected += filled - _filledSlots;
    _filledSlots = filled;

    const PlayerViewController* player = PlayerViewController::Instance.Get();
    const bool shooting = PlayerShooting(player);
    if (shooting && !_wasShooting) ++_current.shots;
    _wasShooting = shooting;
    const int streak = player ? player->SuccessfulRate() : 0;
    if (streak > _streak) _current.shotsMade += streak - _streak;
    _streak = streak;

    const GameState state = game->GameState();
    if (state == GameState::Null || state == GameState::Playing) return;
    _current.outcome = state;
    _current.seconds = world.TimeSinceLevelLoad();
    if (const EndGameArea* area = EndGameArea::Instance.Get()) {
        _current.slotIndex = area->LandingSlotIndex();
        if (_current.slotIndex >= 0) _current.slotLabel = EndGameArea::SlotLabel(_current.slotIndex);
    }
    _ended.push_back(_current);
    if (state == GameState::Won) ++_wins;
    _endedCurrent = true;
}

std::string DescribeLevel(const LevelReport& report) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(report.seconds));
    return "level " + std::to_string(report.level) + ": " + std::to_string(report.ballsCollected) +
           " balls collected, " + std::to_string(report.shotsMade) + " of " + std::to_string(report.shots) +
           " shots made, slot " + (report.slotLabel.empty() ? std::string("none") : report.slotLabel) + ", " +
           GameStateName(report.outcome) + " in " + seconds + " s";
}
