#include "game/flow/level_stars.h"

namespace {

int BestMultiplier(int slotCount) { return slotCount > 0 ? LevelTally::SlotMultiplier(slotCount - 1) : 1; }

}  // namespace

int LevelStars(int score, const StarMarks& marks) {
    if (score < marks.one) return 0;
    if (score < marks.two) return 1;
    if (score < marks.three) return 2;
    return kMostStars;
}

bool CanStillPass(int made, int slotCount, const StarMarks& marks) {
    return made * BestMultiplier(slotCount) >= marks.one;
}

int BasketsToPass(int slotCount, const StarMarks& marks) {
    const int multiplier = BestMultiplier(slotCount);
    return marks.one <= 0 ? 0 : (marks.one + multiplier - 1) / multiplier;
}
