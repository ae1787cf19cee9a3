// The pass rule on its own: stars from the score against the best the throws could score, at the
// layout's three shares, and the baskets and score the lose screen names.
#include <vector>

#include <gtest/gtest.h>

#include "game/flow/level_stars.h"

namespace {

struct StarCase {
    int made, slot;
    int stars;
};

TEST(LevelStars, TheScoreAgainstTheBestOfTheThrowsGivesTheStars) {
    const StarMarks marks{0.45f, 0.65f, 0.9f};
    // 8 throws on a row of 9 slots: the best is 8 x 18 = 144, and the marks are 65, 94 and 130.
    const std::vector<StarCase> cases = {
        {8, 8, 3},   // 144
        {8, 7, 2},   // 128
        {6, 7, 2},   // 96
        {5, 8, 1},   // 90
        {4, 8, 1},   // 72
        {4, 7, 0},   // 64
        {3, 8, 0},   // 54
        {8, -1, 0},  // no landing yet: nothing scored
    };
    for (const StarCase& c : cases) {
        LevelTally tally;
        tally.shots = 8, tally.made = c.made, tally.slot = c.slot;
        EXPECT_EQ(LevelStars(tally, 9, marks), c.stars) << c.made << " made, score " << tally.Score();
    }
    LevelTally none;
    none.slot = 8;
    EXPECT_EQ(LevelStars(none, 9, marks), 0) << "nothing thrown";
}

TEST(LevelStars, AMarkThatFallsOnAWholeScoreIsReachedByIt) {
    // 10 throws on 4 slots: the best is 10 x 8 = 80, whose 0.45 is 36 exactly, a hair off in floats.
    const StarMarks marks{0.45f, 0.7f, 0.95f};
    LevelTally tally;
    tally.shots = 10, tally.slot = 1;  // 4X
    tally.made = 9;                    // 36
    EXPECT_EQ(LevelStars(tally, 4, marks), 1);
    tally.made = 8;                    // 32
    EXPECT_EQ(LevelStars(tally, 4, marks), 0);
    EXPECT_EQ(ScoreToPass(10, 4, marks), 36);
    EXPECT_EQ(BasketsToPass(5, marks), 3);   // 2.25 baskets round up
    EXPECT_EQ(BasketsToPass(20, marks), 9);  // 9 exactly
    EXPECT_EQ(BasketsToPass(8, StarMarks{}), 0) << "without marks any basket passes";
}

}  // namespace
