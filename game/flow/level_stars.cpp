#include "game/flow/level_stars.h"

#include <cmath>

namespace {

int BestMultiplier(int slotCount) { return slotCount > 0 ? LevelTally::SlotMultiplier(slotCount - 1) : 1; }

// The least whole number at or above `share` of `whole`; a share a hair above a whole number from
// float rounding does not ask for one more.
int AtLeast(float share, int whole) { return static_cast<int>(std::ceil(static_cast<double>(share) * whole - 1e-4)); }

}  // namespace

int BestScore(int shots, int slotCount) { return shots * BestMultiplier(slotCount); }

int LevelStars(const LevelTally& tally, int slotCount, const StarMarks& marks) {
    const int score = tally.Score();
    if (tally.shots <= 0 || score <= 0) return 0;
    const int best = BestScore(tally.shots, slotCount);
    if (score < AtLeast(marks.one, best)) return 0;
    if (score < AtLeast(marks.two, best)) return 1;
    if (score < AtLeast(marks.three, best)) return 2;
    return kMostStars;
}

int BasketsToPass(int shots, const StarMarks& marks) { return AtLeast(marks.one, shots); }

int ScoreToPass(int shots, int slotCount, const StarMarks& marks) { return AtLeast(marks.one, BestScore(shots, slotCount)); }
