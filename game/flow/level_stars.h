// The pass rule. A level played for stakes is passed with at least one star, and its stars come from
// the score (baskets made times the landing slot's multiplier) against the three marks of its layout
// (LevelTuning): the first mark passes it, the second and third show the player there is more to get.
// The win screen, the best kept per layout and the difficulty table all read the stars from here.
#pragma once

#include "game/flow/level_tally.h"
#include "game/save/best_score_state.h"

struct StarMarks {
    int one = 0, two = 0, three = 0;  // scores for one, two and three stars; rising
};

// 0 to kMostStars.
int LevelStars(int score, const StarMarks& marks);

// Whether `made` baskets can still pass: landing on the best of `slotCount` slots would reach the first
// mark. With no slot to land on only the baskets count, at a multiplier of one.
bool CanStillPass(int made, int slotCount, const StarMarks& marks);

// The fewest baskets that pass with a landing on the best of `slotCount` slots.
int BasketsToPass(int slotCount, const StarMarks& marks);
