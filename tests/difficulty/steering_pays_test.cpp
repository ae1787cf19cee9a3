// Steering pays on the shipped levels: on every layout from the third on, a player who steers well
// (skill 1) racks at least half as many balls again as a careless one (0.3), on average over the first
// tries of ten seeds, for both sets of seeds. Every one of the fifty levels is its own layout, so all
// fifty are played.
//
// The sanitizer build plays a few levels and seeds and checks only that the plays end.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/difficulty_table.h"

namespace steering_pays_test {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kWholeRun = false;
#else
constexpr bool kWholeRun = true;
#endif
constexpr int kLevels = kWholeRun ? 50 : 3;
constexpr float kCareless = 0.3f, kSkilled = 1;

struct SeedSet {
    std::uint32_t first, last;
};

class SteeringPays : public ::testing::TestWithParam<SeedSet> {};

TEST_P(SteeringPays, ASkilledSteererRacksHalfAsManyAgainOnEveryLayoutFromTheThird) {
    TableRequest request;
    request.levels = kLevels;
    request.skills = {kCareless, kSkilled};
    request.firstSeed = GetParam().first;
    request.lastSeed = kWholeRun ? GetParam().last : GetParam().first + 1;
    request.jobs = 4;
    std::vector<FirstTry> plays;
    std::string error;
    ASSERT_TRUE(PlayTable(request, plays, error)) << error;
    for (const FirstTry& t : plays) EXPECT_NE(t.report.outcome, GameState::Null) << "level " << t.level << ": the play never ended";
    if (!kWholeRun) GTEST_SKIP() << "the racked means over ten seeds are checked in the release build";

    std::ostringstream shown;
    for (int level = 1; level <= kLevels; ++level)
        shown << "\n  level " << level << ": " << Summarise(plays, level, kCareless).racked << " against "
              << Summarise(plays, level, kSkilled).racked;
    // The first level fills every column; the second teaches the move with balls in the middle too.
    for (int level = 3; level <= kLevels; ++level) {
        const TableCell careless = Summarise(plays, level, kCareless), skilled = Summarise(plays, level, kSkilled);
        ASSERT_EQ(careless.plays, static_cast<int>(request.lastSeed - request.firstSeed + 1));
        EXPECT_GE(skilled.racked, 1.5 * careless.racked) << "level " << level << "; racked at skills 0.3 and 1:" << shown.str();
    }
    // A careless player still gets something on the first level.
    EXPECT_GT(Summarise(plays, 1, kCareless).racked, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SteeringPays, ::testing::Values(SeedSet{1, 10}, SeedSet{11, 20}),
                         [](const auto& info) {
                             return "seeds_" + std::to_string(info.param.first) + "_to_" + std::to_string(info.param.last);
                         });

}  // namespace steering_pays_test
