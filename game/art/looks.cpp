/*
 * Stores the ball's and the runner's look in the engine's services and replaces them on request.
 * Calls without a world use the current services, calls with one use that world's, and both
 * setters correct a bad value after copying the look.
 */
#include "game/art/looks.h"

#include "engine/core/services.h"
#include "engine/core/world.h"

namespace {

// The run's looks: a part of its services, so two runtimes in one process dress their own.
struct ShownLooks final : engine::Services::Part {
    BallLook ball;
    RunnerLook runner;
};

ShownLooks& Looks(engine::Services& services) { return services.Of<ShownLooks>(); }
ShownLooks& Looks() { return Looks(engine::Services::Current()); }

}  // namespace

const BallLook& ShownBallLook() { return Looks().ball; }
const BallLook& ShownBallLook(const engine::World& world) { return Looks(world.GetServices()).ball; }

void ShowBallLook(const BallLook& look) {
    BallLook& shown = Looks().ball;
    shown = look;
    const int pattern = static_cast<int>(look.pattern);
    // Just the pattern is replaced: a look with pattern 3 keeps its colours and is drawn with
    // Seams.
    if (pattern < 0 || pattern >= kBallPatternCount) shown.pattern = BallPattern::Seams;
}

const RunnerLook& ShownRunnerLook() { return Looks().runner; }
const RunnerLook& ShownRunnerLook(const engine::World& world) { return Looks(world.GetServices()).runner; }

void ShowRunnerLook(const RunnerLook& look) {
    RunnerLook& shown = Looks().runner;
    shown = look;
    // The colours are kept; 99 stays 99, while 100 and -1 become 0.
    if (look.number < 0 || look.number > 99) shown.number = 0;
}
