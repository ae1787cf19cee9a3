// Follows each level as it is played, whoever plays it, and keeps one report per level that ended:
// the level number and layout, the game's own tally of the level (balls collected and racked, shots
// and baskets, landing slot, score) and the outcome. Call Observe once before every frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/autoplay/level_pace.h"
#include "game/autoplay/scene_watch.h"
#include "game/flow/game_state.h"
#include "game/flow/level_tally.h"

struct LevelReport {
    int level = 0;             // the saved level number while it was played
    int layout = -1;           // the index of its layout in the level list
    LevelTally tally;          // as the game counted it when the level ended
    std::string slotLabel;     // "4X", or empty when the finale never jumped
    GameState outcome = GameState::Null;
    float seconds = 0;         // from the scene load to the outcome
    LevelPace pace;            // from the start to the outcome
    int coins = 0;             // what the level's end paid
    std::string daily;         // the daily level's date ("2027-01-05"); empty for a numbered level
};

class LevelRecorder {
public:
    void Observe(const engine::World& world);

    const std::vector<LevelReport>& Ended() const { return _ended; }
    int Wins() const { return _wins; }

private:
    void StartLevel();

    SceneWatch _scene;
    PaceClock _clock;
    LevelReport _current;
    bool _endedCurrent = false;
    std::vector<LevelReport> _ended;
    int _wins = 0;
};

// "level 3: 17 balls collected, 9 racked, 5 of 6 shots made, slot 8X, score 20, Won in 71.4 s, 22 coins"
// ("daily 2027-01-05: ..." for the daily level)
std::string DescribeLevel(const LevelReport& report);
