// What an ended level pays, the one place the rule lives. Every level played to its end pays something,
// so a try is never for nothing, and the better it went the more:
//   a win   10, 5 more a star (15, 20 or 25) and a coin for every 10 points of the score;
//   a draw  3 (the level was played through, but no basket went in);
//   a loss  1, and 1 a basket made, at most 6.
// The least win (one star, no score to speak of) pays more than the best draw or loss, so winning is
// always what pays; stars and score raise it from there. The daily level's try pays kDailyBonus on top
// of a win; its practice plays pay nothing.
#pragma once

#include "game/flow/game_state.h"
#include "game/flow/level_tally.h"

inline constexpr int kDailyBonus = 50;

// The reason a payment is traced and saved with.
const char* CoinReason(GameState outcome);

// 0 for an outcome that is no end of a level.
int LevelCoins(GameState outcome, const LevelTally& tally, int stars);
