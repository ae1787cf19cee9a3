#include "game/flow/level_tally.h"

#include "game/endgame/end_game_area.h"

int LevelTally::Score() const { return slot < 0 ? 0 : made * EndGameArea::SlotMultiplier(slot); }
