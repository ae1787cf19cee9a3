// Where a level's loose balls, blocks and oil patches lie on the road, worked out from the level's
// number alone. The road before the machine is laid as a sequence of pieces, each an arrangement a
// player reads at a glance: a line of balls in a lane, a diagonal or an arc that asks for a move, a
// zigzag for quick swipes, a block with a way round and balls in it, a gate whose narrow gap leads to a
// rich line, a slalom, an oil patch, a block that slides across the road. Later levels unlock more of
// them and the difficulty decides how often hazards come and how tight they are.
//
// A level's own generator (seeded from its number, or a seed of its own) draws every choice, so the same level always gets
// the same layout and the game's shared generator, which play draws from, is never touched.
#pragma once

#include <cstdint>
#include <vector>

struct LevelShape {
    int level = 1;            // 1-based, as the player counts
    float difficulty = 0;     // 0..1: how often hazards come and how tight they are
    float runStart = 14;      // world Z of the first piece
    float runEnd = 64;        // world Z no piece reaches past
    float laneX = 3;          // the lead slot's steering limit: the side lanes' centres
    float roadHalfWidth = 6.5f;
    // The layout's own generator starts from this; 0: from the level number (the daily level gives its date's).
    std::uint64_t seed = 0;
};

struct PlannedBall {
    float x, z;
};

// A red block across [minX, maxX]. A swinging one slides by `swing` either way along X.
struct PlannedBlock {
    float minX, maxX, z;
    float swing = 0;
};

// An oil patch always covers the middle of the road, where the runner walks.
struct PlannedOil {
    float z, width, depth;
};

enum class PieceKind : std::uint8_t { Line, Diagonal, Arc, Zigzag, SideBlock, Gate, Slalom, Oil, Swinger, Wall };

struct LevelPlan {
    std::vector<PlannedBall> balls;
    std::vector<PlannedBlock> blocks;
    std::vector<PlannedOil> oils;
    std::vector<PieceKind> pieces;  // in road order
};

// Nothing in the middle lane this far past the start: the first level's hint asks for a drag there.
constexpr float kQuietStart = 26;
// Least distance along the road from a hazard to the next one, so a hit is over before the next.
constexpr float kHazardSpacing = 8;
// Least distance from a hazard to the next one open on the other side: the column (18 long) must
// have passed the first before its front can move over.
constexpr float kSwitchSpacing = 24;
// After an oil patch: its fall, and room for the balls it throws ahead to land and be picked up.
constexpr float kAfterOil = 16;
// Blocks leave the runner's own lane free where they stand across the middle: it walks X 0.
constexpr float kRunnerLane = 0.45f;

LevelPlan PlanLevel(const LevelShape& shape);
