/*
 * Builds the lose screen's title and reason from the tally, taking the needed numbers from the
 * same star rule that judges the level.
 */
#include "game/flow/loss_words.h"

LossWords WordsFor(LossReason reason, const LevelTally& tally, const StarMarks& marks, int slotCount) {
    switch (reason) {
        case LossReason::EmptyRack: return {"Empty rack", "No ball reached the rack"};
        case LossReason::TooFewBaskets:
            // With 10 shots, 2 made and a first mark of 0.25 this says 3 are needed, since 2.5
            // rounds up.
            return {"Too few baskets", std::to_string(tally.made) + " of " + std::to_string(tally.shots) + " made, " +
                                           std::to_string(BasketsToPass(tally.shots, marks)) + " needed for a star"};
        case LossReason::ShortOfTheMark:
            return {"Short of a star", "Score " + std::to_string(tally.Score()) + ", a star needs " +
                                           std::to_string(ScoreToPass(tally.shots, slotCount, marks))};
        case LossReason::None: break;
    }
    return {"Level failed", ""};
}
