// The shipped levels as the computer player plays them (seeds 11 and 12, skill 0.5, until six levels
// are won), through the real engine loop on the shipped scene and animator files. Each test looks at
// one thing the levels must show a player.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/shipped_play.h"
#include "tests/engine/store/store_fixture.h"

namespace {

using shipped::LevelSeen;
using shipped::PlaySettings;

// Each play is run once per test program and shared by the tests that read it.
const std::vector<LevelSeen>& Played(const PlaySettings& settings) {
    static std::map<std::string, std::vector<LevelSeen>> plays;
    const std::string key = std::to_string(settings.seed) + "/" + std::to_string(settings.skill) + "/" +
                            std::to_string(settings.playsToEnd) + "/" + std::to_string(settings.tapWhileShooting);
    auto found = plays.find(key);
    if (found != plays.end()) return found->second;
    const test_support::TempDir dir;
    std::string error;
    std::vector<LevelSeen> levels = shipped::Play(settings, dir.Path(), error);
    EXPECT_TRUE(error.empty()) << error;
    return plays.emplace(key, std::move(levels)).first->second;
}

class ShippedLevels : public ::testing::TestWithParam<unsigned> {
protected:
    const std::vector<LevelSeen>& Levels() {
        const std::vector<LevelSeen>& levels = Played({.skill = 0.5f, .seed = GetParam()});
        EXPECT_GE(levels.size(), 6u) << "fewer than six level plays ended";
        return levels;
    }
};

TEST_P(ShippedLevels, TheRunnerStepsIntoEveryOilPatch) {
    int levelsWithOil = 0;
    for (const LevelSeen& level : Levels()) {
        levelsWithOil += level.oilPatches > 0 ? 1 : 0;
        EXPECT_EQ(level.playerFalls, level.oilPatches) << "level " << level.level << ": one fall per oil patch";
    }
    EXPECT_GE(levelsWithOil, 3) << "the first six layouts should carry oil on most levels";
}

TEST_P(ShippedLevels, TheRackKeepsOneBallPerPlaceAndIsEmptyWhenShootingEnds) {
    const std::vector<LevelSeen>& levels = Levels();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelSeen& level = levels[i];
        if (level.shootingPhases == 0) {
            // Played for stakes, a run that brings no ball to the rack is lost at the basket, and the
            // same level is played again.
            EXPECT_EQ(level.racked, 0) << "level " << level.level;
            EXPECT_TRUE(i + 1 < levels.size() && levels[i + 1].level == level.level)
                << "level " << level.level << ": no shooting phase, yet the level was not played again";
            continue;
        }
        EXPECT_EQ(level.shootingPhases, 1) << "level " << level.level;
        EXPECT_GT(level.racked, 0) << "level " << level.level << ": nothing reached the rack, nothing was shown";
        EXPECT_LE(level.mostBallsInAPlace, 1) << "level " << level.level << ": balls piled into one place";
        EXPECT_EQ(level.leftInRack, 0) << "level " << level.level << ": balls left behind in the rack";
        EXPECT_EQ(level.rackCopies, 0u) << "level " << level.level << ": the rack ran out of pool balls";
    }
}

TEST_P(ShippedLevels, EveryShotBallLeavesTheHandCleanAlsoWhenReused) {
    int reused = 0;
    for (const LevelSeen& level : Levels()) {
        for (std::size_t i = 0; i < level.throwsSeen.size(); ++i) {
            const shipped::ThrowSeen& t = level.throwsSeen[i];
            reused += t.reused ? 1 : 0;
            EXPECT_TRUE(t.kinematic) << "level " << level.level << " throw " << i << ": physics would fight its flight";
            EXPECT_TRUE(t.atRest) << "level " << level.level << " throw " << i << ": it kept its last drop's velocity";
            EXPECT_EQ(t.trail, t.streak > 3) << "level " << level.level << " throw " << i << " at streak " << t.streak;
        }
    }
    EXPECT_GT(reused, 0) << "no ball was thrown twice: the reuse was never tried";
}

TEST_P(ShippedLevels, DroppedBallsLandInsteadOfFallingThroughTheWorld) {
    for (const LevelSeen& level : Levels())
        EXPECT_GE(level.lowestDrawn, 0) << "level " << level.level << ": " << level.lowestDrawnName << " was drawn below the world";
}

// The character arrives holding one ball and every other throw is a ball the rack handed to the hand.
void ExpectOneThrowPerBall(const std::vector<LevelSeen>& levels) {
    for (const LevelSeen& level : levels) {
        const int handedOver = std::min(level.racked, level.rackCapacity);
        EXPECT_EQ(level.throws, handedOver + 1) << "level " << level.level << ": " << level.racked << " balls racked";
    }
}

// The idle clip fetches the next ball as soon as the throw clip is over, so the hand is full again
// within a second of every throw; the wait after the last throw, with the rack empty, is not counted.
void ExpectTheHandRefilledQuickly(const std::vector<LevelSeen>& levels) {
    for (const LevelSeen& level : levels)
        EXPECT_LE(level.longestEmptyHand, 1.0f) << "level " << level.level << ": the hand stayed empty that long";
}

TEST_P(ShippedLevels, EveryThrowIsABallThePlayerHeld) {
    ExpectOneThrowPerBall(Levels());
    ExpectTheHandRefilledQuickly(Levels());
}

// A finger tapping as fast as it can (down one frame, up the next) through the whole shooting phase:
// releases while the hand is empty, and while a throw is on its way, throw nothing. Such a finger rarely
// scores, so most plays end in a draw and are played again: six ended plays are enough.
TEST_P(ShippedLevels, TappingAsFastAsPossibleThrowsOnlyTheBallsThePlayerHeld) {
    const std::vector<LevelSeen>& levels =
        Played({.skill = 0.5f, .seed = GetParam(), .playsToEnd = 6, .tapWhileShooting = true});
    ASSERT_GE(levels.size(), 6u);
    ExpectOneThrowPerBall(levels);
    ExpectTheHandRefilledQuickly(levels);
}

TEST_P(ShippedLevels, TheRunnerNeverWalksThroughARedBlock) {
    for (const LevelSeen& level : Levels())
        EXPECT_EQ(level.framesRunnerInBlock, 0) << "level " << level.level << ": through " << level.blockWalkedThrough;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShippedLevels, ::testing::Values(11u, 12u));

}  // namespace
