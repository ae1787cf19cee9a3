// What a level's end pays: a win always more than any draw or loss, and stars and score raise it.
#include "game/flow/level_coins.h"

#include <gtest/gtest.h>

namespace {

LevelTally Tally(int made, int slot) {
    LevelTally t;
    t.shots = 8;
    t.made = made;
    t.slot = slot;
    return t;
}

TEST(LevelCoins, AWinPaysMoreThanAnyDrawOrLossAndStarsAndScoreRaiseIt) {
    int mostNotWon = 0;
    for (int made = 0; made <= 8; ++made) {
        mostNotWon = std::max(mostNotWon, LevelCoins(GameState::Failed, Tally(made, 4), 0));
        mostNotWon = std::max(mostNotWon, LevelCoins(GameState::Draw, Tally(made, 4), 0));
    }
    const int leastWin = LevelCoins(GameState::Won, Tally(1, 0), 1);
    EXPECT_GT(leastWin, mostNotWon);
    EXPECT_GT(LevelCoins(GameState::Won, Tally(4, 3), 2), LevelCoins(GameState::Won, Tally(4, 3), 1)) << "a star more";
    EXPECT_GT(LevelCoins(GameState::Won, Tally(8, 8), 3), LevelCoins(GameState::Won, Tally(4, 3), 3)) << "more score";
    EXPECT_GT(LevelCoins(GameState::Failed, Tally(0, -1), 0), 0) << "every ended level pays something";
    EXPECT_GT(LevelCoins(GameState::Draw, Tally(0, -1), 0), 0);
    EXPECT_EQ(LevelCoins(GameState::Playing, Tally(4, 3), 2), 0) << "a level still playing has not ended";
}

TEST(LevelCoins, TheRuleAsTheStartScreenWouldSayIt) {
    struct Case {
        GameState outcome;
        int made, slot, stars, coins;
    };
    // A win: 10, 5 a star, a coin per 10 points (score = made x 2 x (slot + 1)).
    const Case cases[] = {
        {GameState::Won, 6, 3, 2, 10 + 10 + 4},   // score 48
        {GameState::Won, 8, 8, 3, 10 + 15 + 14},  // score 144
        {GameState::Draw, 0, -1, 0, 3},
        {GameState::Failed, 2, 2, 0, 3},
        {GameState::Failed, 7, 2, 0, 6},  // a loss pays at most 6
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelCoins(c.outcome, Tally(c.made, c.slot), c.stars), c.coins)
            << GameStateName(c.outcome) << " made " << c.made << " stars " << c.stars;
}

}  // namespace
