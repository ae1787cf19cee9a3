#include "game/art/looks.h"

namespace {

// One set for the process, as the registries it dresses (game_models.h) are.
struct Shown {
    BallLook ball;
    RunnerLook runner;
};

Shown& Looks() {
    static Shown shown;
    return shown;
}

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
