// The difficulty table: the computer player takes each level's first try at several skills over a set
// of seeds, and the plays are summed up per level and skill. A first try is a fresh start of the game
// on that level's saved number (a store in memory, nothing written to disk), played to its outcome.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/autoplay/level_recorder.h"

struct FirstTry {
    int level = 0;
    float skill = 0;
    std::uint32_t seed = 0;
    LevelReport report;   // outcome Null when the play did not end in time
    int stars = 0;
};

// Plays level `level` (1 up) once from its start, with the computer player at `skill`; the world's and
// the player's generators are seeded with `seed`. False with `error` when the game does not start.
bool PlayFirstTry(int level, float skill, std::uint32_t seed, FirstTry& result, std::string& error);

struct TableRequest {
    int levels = 20;                                   // levels 1..levels
    std::vector<float> skills{0, 0.3f, 0.5f, 0.7f, 1};
    std::uint32_t firstSeed = 1, lastSeed = 10;
    int jobs = 1;                                      // processes playing at once
};

// Every play of the request, in (level, skill, seed) order. With several jobs the plays are shared out
// among child processes (one store and world each). False with `error` when a play cannot start or
// a child fails.
bool PlayTable(const TableRequest& request, std::vector<FirstTry>& plays, std::string& error);

struct TableCell {
    int plays = 0;
    double wonShare = 0;      // first tries won
    double racked = 0, made = 0, score = 0, stars = 0;  // means
    double seconds = 0;       // mean level time, start to outcome
    double waitingShare = 0;  // waiting over level time, summed over the plays
    double shootingSeconds = 0, mostShootingSeconds = 0;
    double mostWaitingShare = 0;
};

// The cell of one level and skill, over every seed played.
TableCell Summarise(const std::vector<FirstTry>& plays, int level, float skill);

// One block per skill, one row per level.
void PrintTable(std::ostream& out, const TableRequest& request, const std::vector<FirstTry>& plays);

// One line per play, in the request's order.
void PrintPlays(std::ostream& out, const std::vector<FirstTry>& plays);
