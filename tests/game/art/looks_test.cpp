// The shown looks belong to a run: each runtime's services dress its own world, and a look given out of
// range is shown as the nearest sound one.
#include <gtest/gtest.h>

#include "engine/core/services.h"
#include "engine/core/world.h"
#include "game/art/looks.h"

namespace {

// Two Services stand for two runs: `a` and `alsoFirst` are built on the first, `b` on the second.
// A look shown in `a` must therefore be read back through `alsoFirst` but not through `b`.
TEST(Looks, EachRunShowsItsOwnLooksAndWorldsOfOneRunShareThem) {
    engine::Services first, second;
    engine::World a(first), b(second), alsoFirst(first);
    BallLook blue;
    blue.base = {0.2f, 0.3f, 0.95f, 1};
    RunnerLook seven;
    seven.number = 7;
    {
        // The Show and Shown calls without a world argument work on the world whose Scope is open,
        // so this block has to enclose them.
        const engine::World::Scope scope(a);
        ShowBallLook(blue);
        ShowRunnerLook(seven);
        EXPECT_EQ(ShownBallLook().base, blue.base);
    }
    EXPECT_EQ(ShownBallLook(a).base, blue.base);
    EXPECT_EQ(ShownRunnerLook(a).number, 7);
    EXPECT_EQ(ShownBallLook(alsoFirst).base, blue.base) << "the same run's services";
    EXPECT_EQ(ShownBallLook(b).base, BallLook{}.base) << "another run starts from the default";
    EXPECT_EQ(ShownRunnerLook(b).number, 0);
    // Blue was the last look shown anywhere, yet with `b` in scope the call without an argument
    // must still give the default.
    const engine::World::Scope scope(b);
    EXPECT_EQ(ShownBallLook().base, BallLook{}.base);
}

TEST(Looks, APatternOrNumberOutOfRangeIsShownAsTheDefault) {
    engine::Services services;
    engine::World world(services);
    const engine::World::Scope scope(world);
    BallLook odd;
    // The count is one past the last pattern, the smallest value that is too large.
    odd.pattern = static_cast<BallPattern>(kBallPatternCount);
    odd.base = {0.1f, 0.9f, 0.1f, 1};
    ShowBallLook(odd);
    EXPECT_EQ(ShownBallLook().pattern, BallPattern::Seams);
    EXPECT_EQ(ShownBallLook().base, odd.base) << "its colours stand";
    // -1 and 100 lie just outside the range of 0 to 99 on either side.
    for (const int number : {-1, 100, 12345}) {
        RunnerLook look;
        look.number = number;
        ShowRunnerLook(look);
        EXPECT_EQ(ShownRunnerLook().number, 0) << number;
    }
    RunnerLook top;
    top.number = 99;
    ShowRunnerLook(top);
    EXPECT_EQ(ShownRunnerLook().number, 99);
}

}  // namespace
