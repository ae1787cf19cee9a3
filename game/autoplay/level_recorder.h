// Follows each level as it is played, whoever plays it, and keeps one report per level that ended:
// the level number, the balls the stack picked up, the shots and how many scored, the landing slot
// and the outcome. Call Observe once before every frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/autoplay/scene_watch.h"
#include "game/flow/game_state.h"

struct LevelReport {
    int level = 0;             // the saved level number while it was played
    int ballsCollected = 0;    // pick-ups into the stack, a ball picked up again counting again
    int shots = 0;
    int shotsMade = 0;
    int slotIndex = -1;        // -1: the finale never jumped
    std::string slotLabel;     // "4X", or empty
    GameState outcome = GameState::Null;
    float seconds = 0;         // from the scene load to the outcome
};

class LevelRecorder {
public:
    void Observe(const engine::World& world);

    const std::vector<LevelReport>& Ended() const { return _ended; }
    int Wins() const { return _wins; }
    // The level in progress (outcome Null until it ends).
    const LevelReport& Current() const { return _current; }

private:
    void StartLevel();

    SceneWatch _scene;
    LevelReport _current;
    bool _endedCurrent = false;
    int _filledSlots = 0;
    int _streak = 0;
    bool _wasShooting = false;
    std::vector<LevelReport> _ended;
    int _wins = 0;
};

// "level 3: 17 balls collected, 5 of 6 shots made, slot 8X, Won in 71.4 s"
std::string DescribeLevel(const LevelReport& report);
