/*
 * Builds one report at a time: a new scene resets it, the clock gathers its pace while play goes
 * on, and the first frame seen with an outcome fills in the rest and files it. A level whose scene
 * is reloaded before any outcome leaves no report.
 */
#include "game/autoplay/level_recorder.h"

#include <cstdio>

#include "game/endgame/end_game_area.h"
#include "game/flow/game_manager.h"
#include "game/save/save_manager.h"

void LevelRecorder::StartLevel() {
    _current = LevelReport{};
    _clock.StartLevel();
    // Read at the scene load, so a save that moves on at the outcome does not change the number
    // reported. Without a save manager it stays 0.
    if (const SaveManager* save = SaveManager::Instance.Get()) _current.level = save->GameSaveState.LastLevel();
    _endedCurrent = false;
}

void LevelRecorder::Observe(const engine::World& world) {
    if (_scene.NewScene(world)) StartLevel();
    // The outcome state lasts for many frames; this keeps the level from being filed again on
    // each.
    if (_endedCurrent) return;
    const GameManager* game = GameManager::Instance.Get();
    if (!game) return;

    _clock.Observe(world);
    const GameState state = game->GameState();
    if (state == GameState::Null || state == GameState::Playing) return;
    _current.outcome = state;
    _current.pace = _clock.Pace();
    _current.seconds = world.TimeSinceLevelLoad();
    _current.layout = game->LevelIndex();
    _current.tally = game->Tally();
    _current.coins = game->CoinsPaid();
    if (game->Daily()) _current.daily = game->Daily()->Iso();
    // A negative slot means no landing, and the empty label is later printed as "none".
    if (_current.tally.slot >= 0) _current.slotLabel = EndGameArea::SlotLabel(_current.tally.slot);
    _ended.push_back(_current);
    if (state == GameState::Won) ++_wins;
    _endedCurrent = true;
}

std::string DescribeLevel(const LevelReport& report) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(report.seconds));
    const LevelTally& t = report.tally;
    const std::string which = report.daily.empty() ? "level " + std::to_string(report.level) : "daily " + report.daily;
    return which + ": " + std::to_string(t.collected) + " balls collected, " +
           std::to_string(t.racked) + " racked, " + std::to_string(t.made) + " of " + std::to_string(t.shots) +
           " shots made, slot " + (report.slotLabel.empty() ? std::string("none") : report.slotLabel) + ", score " +
           std::to_string(t.Score()) + ", " + GameStateName(report.outcome) + " in " + seconds + " s, " + std::to_string(report.coins) +
           (report.coins == 1 ? " coin" : " coins");
}
