#include "game/art/looks.h"

#include "engine/core/services.h"

namespace {

// The run's own: the registries it dresses (game_models.h) are the same for every run, the looks a
// player bought are not.
struct ShownLooks final : engine::Services::Part {
    BallLook ball;
    RunnerLook runner;
};

ShownLooks& Looks() { return engine::Services::Current().Of<ShownLooks>(); }

}  // namespace

const BallLook& ShownBallLook() { return Looks().ball; }

void ShowBallLook(const BallLook& look) {
    BallLook& shown = Looks().ball;
    shown = look;
    const int pattern = static_cast<int>(look.pattern);
    if (pattern < 0 || pattern >= kBallPatternCount) shown.pattern = BallPattern::Seams;
}

const RunnerLook& ShownRunnerLook() { return Looks().runner; }

void ShowRunnerLook(const RunnerLook& look) {
    RunnerLook& shown = Looks().runner;
    shown = look;
    if (look.number < 0 || look.number > 99) shown.number = 0;
}
