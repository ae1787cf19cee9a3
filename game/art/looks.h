// How the balls and the runner are dressed: the looks the game shows now, which a bought look replaces.
// A ball look covers every basketball alike (the column's, the loose ones, the rack's, the shot ones and
// the one in the runner's hands); a ball whose material is tinted (not white) keeps its tint over the
// look's base colour, and so does a runner whose material is tinted, for the shirt.
#pragma once

#include "engine/core/math.h"

enum class BallPattern : int {
    Seams,    // the basketball's dark lines: base and lines
    Plain,    // the base colour alone
    Halves,   // base and accent halves split by a line, lines
};
inline constexpr int kBallPatternCount = 3;

struct BallLook {
    BallPattern pattern = BallPattern::Seams;
    engine::Color base{0.95f, 0.45f, 0.1f, 1};
    engine::Color lines{0.08f, 0.04f, 0.02f, 1};
    engine::Color accent{0.95f, 0.95f, 0.95f, 1};
};

struct RunnerLook {
    engine::Color shirt{0.25f, 0.45f, 0.9f, 1};
    engine::Color shorts{0.16f, 0.2f, 0.36f, 1};
    engine::Color hair{0.22f, 0.13f, 0.07f, 1};
    int number = 0;  // on the shirt's back patch, 0..99; 0 leaves the patch plain
};

namespace engine {
class World;
}

// The current run's looks, shown from the next frame drawn on. They stay until replaced (a scene reload
// keeps them); each run (a runtime's services) has its own, starting from the defaults above.
const BallLook& ShownBallLook();
void ShowBallLook(const BallLook& look);
const RunnerLook& ShownRunnerLook();
// A number outside 0..99 is shown as 0 (a plain patch).
void ShowRunnerLook(const RunnerLook& look);
// The looks of the run a world plays in (what its models are drawn in).
const BallLook& ShownBallLook(const engine::World& world);
const RunnerLook& ShownRunnerLook(const engine::World& world);
