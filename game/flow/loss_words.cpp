#include "game/flow/loss_words.h"

namespace {

std::string Baskets(int count) { return std::to_string(count) + (count == 1 ? " basket" : " baskets"); }

}  // namespace

LossWords WordsFor(LossReason reason, const LevelTally& tally, const StarMarks& marks, int slotCount) {
    switch (reason) {
        case LossReason::EmptyRack: return {"Empty rack", "No ball reached the rack"};
        case LossReason::TooFewBaskets:
            return {"Too few baskets", Baskets(tally.made) + " made, " + std::to_string(BasketsToPass(slotCount, marks)) +
                                           " needed for a star"};
        case LossReason::ShortOfTheMark:
            return {"Short of a star", "Score " + std::to_string(tally.Score()) + " of " + std::to_string(marks.one) + " needed"};
        case LossReason::None: break;
    }
    return {"Level failed", ""};
}
