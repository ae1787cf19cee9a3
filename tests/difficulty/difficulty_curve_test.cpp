// The difficulty curve of the shipped levels, as the computer player meets it on first tries (the
// difficulty table's plays, app/difficulty_table.h): levels 1 to 20 at skills 0, 0.3, 0.5, 0.7 and 1 over
// ten seeds. The same shape must hold for two sets of seeds, so it is the levels' and not the seeds'.
// The curve is that of the levels with a layout of their own; a level past the end of the level list
// replays one of its layouts (the list's cycling) and is held to its pace only.
//
//   - a sure player wins every first try, a good one (0.7) at least nine in ten on every level, and a
//     careless one (0.3) loses at least a quarter of them on every level from the fourth on;
//   - the first level is won even by a player who never aims, nine times in ten;
//   - the later levels are harder than the first ones: fewer wins for a careless player, fewer stars
//     for a good one;
//   - at 0.7 a level lasts 40 to 60 s, of which at most a fifth is waiting, and no shooting phase
//     takes more than 15 s.
//
// The sanitizer build plays a few levels and seeds and checks only what each play shows by itself.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/difficulty_table.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kWholeCurve = false;
#else
constexpr bool kWholeCurve = true;
#endif

struct SeedSet {
    std::uint32_t first, last;
};

const std::vector<FirstTry>& Plays(const SeedSet& seeds) {
    static std::map<std::uint32_t, std::vector<FirstTry>> tables;
    auto found = tables.find(seeds.first);
    if (found != tables.end()) return found->second;
    TableRequest request;
    request.levels = kWholeCurve ? 20 : 3;
    request.firstSeed = seeds.first;
    request.lastSeed = kWholeCurve ? seeds.last : seeds.first + 1;
    request.jobs = 4;
    std::vector<FirstTry> plays;
    std::string error;
    EXPECT_TRUE(PlayTable(request, plays, error)) << error;
    return tables.emplace(seeds.first, std::move(plays)).first->second;
}

class DifficultyCurve : public ::testing::TestWithParam<SeedSet> {
protected:
    const std::vector<FirstTry>& Table() { return Plays(GetParam()); }
    TableCell Cell(int level, float skill) { return Summarise(Table(), level, skill); }
    int Levels() const { return kWholeCurve ? 20 : 3; }
    // The levels from 1 whose plays all showed the layout at their own place in the list.
    int OwnLayouts() {
        int own = 0;
        for (int level = 1; level <= Levels(); ++level) {
            for (const FirstTry& t : Table())
                if (t.level == level && t.report.layout != level - 1) return own;
            own = level;
        }
        return own;
    }
};

TEST_P(DifficultyCurve, EveryPlayEndsAndASurePlayerWinsEveryFirstTry) {
    ASSERT_FALSE(Table().empty());
    for (const FirstTry& t : Table()) {
        EXPECT_NE(t.report.outcome, GameState::Null) << "level " << t.level << ", skill " << t.skill << ", seed " << t.seed
                                                     << ": the play never ended";
        if (t.skill == 1) {
            EXPECT_EQ(t.report.outcome, GameState::Won) << "level " << t.level << ", seed " << t.seed;
        }
        if (t.report.outcome == GameState::Won) {
            EXPECT_GE(t.stars, 1) << "a level won without a star";
        } else {
            EXPECT_EQ(t.stars, 0);
        }
    }
}

TEST_P(DifficultyCurve, SkillDecidesTheFirstTry) {
    if (!kWholeCurve) GTEST_SKIP() << "the curve over ten seeds is checked in the release build";
    std::ostringstream shares;
    ASSERT_GE(OwnLayouts(), 6);
    for (int level = 1; level <= OwnLayouts(); ++level) {
        const TableCell good = Cell(level, 0.7f), careless = Cell(level, 0.3f);
        shares << " " << level << ": " << careless.wonShare << "/" << good.wonShare;
        EXPECT_GE(good.wonShare, 0.9) << "level " << level << ": a good player loses too often";
        if (level >= 4) {
            EXPECT_LE(careless.wonShare, 0.75) << "level " << level << ": a careless player wins too often";
        }
    }
    EXPECT_GE(Cell(1, 0).wonShare, 0.9) << "the first level stays easy even without aiming";
    SCOPED_TRACE("won shares at 0.3/0.7 by level:" + shares.str());
}

TEST_P(DifficultyCurve, TheLaterLevelsAreHarderThanTheFirstOnes) {
    if (!kWholeCurve) GTEST_SKIP() << "the curve over ten seeds is checked in the release build";
    // The share of first tries won at 0.3 and the stars at 0.3 and 0.7, over the first third of the levels
    // against the last third (1-6 against 15-20).
    const int levels = OwnLayouts(), third = (levels + 2) / 3;
    ASSERT_GE(levels, 6);
    auto mean = [&](int from, int to, auto of) {
        double sum = 0;
        for (int level = from; level <= to; ++level) sum += of(level);
        return sum / (to - from + 1);
    };
    auto won = [&](int level) { return Cell(level, 0.3f).wonShare; };
    auto stars = [&](int level) { return Cell(level, 0.3f).stars + Cell(level, 0.7f).stars; };
    EXPECT_LT(mean(levels - third + 1, levels, won), mean(1, third, won) - 0.2);
    EXPECT_LT(mean(levels - third + 1, levels, stars), mean(1, third, stars));
}

TEST_P(DifficultyCurve, AGoodPlayerPlaysEachLevelAtPaceWithLittleWaiting) {
    for (int level = 1; level <= Levels(); ++level) {
        const TableCell c = Cell(level, 0.7f);
        EXPECT_GE(c.seconds, 40) << "level " << level;
        EXPECT_LE(c.seconds, 60) << "level " << level;
        EXPECT_LE(c.waitingShare, 0.2) << "level " << level;
        EXPECT_LE(c.mostShootingSeconds, 15) << "level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DifficultyCurve, ::testing::Values(SeedSet{1, 10}, SeedSet{11, 20}),
                         [](const auto& info) {
                             return "seeds_" + std::to_string(info.param.first) + "_to_" + std::to_string(info.param.last);
                         });

}  // namespace
