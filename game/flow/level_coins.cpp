/*
 * Turns a level's outcome, tally and stars into a coin amount and a reason word, keeping no state
 * of its own.
 */
#include "game/flow/level_coins.h"

#include <algorithm>

const char* CoinReason(GameState outcome) {
    switch (outcome) {
        case GameState::Won: return "won";
        case GameState::Draw: return "draw";
        case GameState::Failed: return "lost";
        default: return "none";
    }
}

int LevelCoins(GameState outcome, const LevelTally& tally, int stars) {
    switch (outcome) {
        // Two stars and a score of 48 pay 10 + 10 + 4 = 24; the integer division drops the
        // remainder.
        case GameState::Won: return 10 + 5 * std::clamp(stars, 0, 3) + std::max(0, tally.Score()) / 10;
        case GameState::Draw: return 3;
        case GameState::Failed: return 1 + std::clamp(tally.made, 0, 5);
        default: return 0;
    }
}
