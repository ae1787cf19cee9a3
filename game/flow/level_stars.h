// The pass rule. A level played for stakes is passed with at least one star. Its stars measure how much
// of what its shots could score the player made of them: the score (baskets made times the landing
// slot's multiplier) against every ball thrown going in and the landing on the best slot. The shares
// that give one, two and three stars are the layout's (LevelTuning): the first passes the level, the
// others show the player there is more to get. So good releases and a full finale bar earn stars,
// while every ball collected adds a throw and with it score. The win screen, the best kept per layout
// and the difficulty table all read the stars from here.
#pragma once

#include "game/flow/level_tally.h"
#include "game/save/best_score_state.h"

struct StarMarks {
    float one = 0, two = 0, three = 0;  // shares of the best score for one, two and three stars; rising
};

// The score every throw in and a landing on the best of `slotCount` slots would give.
int BestScore(int shots, int slotCount);
// 0 to kMostStars for the tally as it stands. A level that scored nothing has no stars.
int LevelStars(const LevelTally& tally, int slotCount, const StarMarks& marks);
// The fewest baskets of `shots` that can still pass: with a landing on the best slot they reach the
// first mark.
int BasketsToPass(int shots, const StarMarks& marks);
// The score that passes after `shots` throws on a row of `slotCount` slots.
int ScoreToPass(int shots, int slotCount, const StarMarks& marks);
