/*
 * Works out a level's score from its baskets and landing slot.
 */
#include "game/flow/level_tally.h"

// 3 baskets and slot 1 give 3 * 4 = 12.
int LevelTally::Score() const { return slot < 0 ? 0 : made * SlotMultiplier(slot); }
