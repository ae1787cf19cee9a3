// Why a level played for stakes was lost, and the words the lose screen shows for it: what the player
// just saw happen, never a reason the screen contradicts.
#pragma once

#include <string>

#include "game/flow/level_stars.h"
#include "game/flow/level_tally.h"

enum class LossReason {
    None,           // failed from outside the game's own rules
    EmptyRack,      // the basket was reached with no ball in the rack and none on its way
    TooFewBaskets,  // the shooting phase ended with baskets too few for a star on any slot
    ShortOfTheMark, // the landing left the score under the first star's mark
};

struct LossWords {
    std::string title;
    std::string reason;
};

LossWords WordsFor(LossReason reason, const LevelTally& tally, const StarMarks& marks, int slotCount);
