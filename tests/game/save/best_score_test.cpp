// The best kept per layout ("ScoreSave"): texts stored before stars were kept still load, with no stars,
// and the record keeps the best score and the most stars apart, each from whichever play earned it.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/save/best_score_state.h"
#include "game/save/helper.h"

namespace {

TEST(BestScores, ATextOfTheFormerFormLoadsWithNoStars) {
    const std::optional<BestScoreState> old =
        Helper::Deserialize<BestScoreState>(R"({"Scores":[{"Level":2,"Score":36},{"Level":0,"Score":8}]})");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->BestScore(2), 36);
    EXPECT_EQ(old->BestScore(0), 8);
    EXPECT_EQ(old->BestStars(2), 0);
    // Written back in today's form, with the stars it has.
    EXPECT_EQ(Helper::Serialize(*old), R"({"Scores":[{"Level":2,"Score":36,"Stars":0},{"Level":0,"Score":8,"Stars":0}]})");
}

TEST(BestScores, ScoreAndStarsAreEachKeptAtTheirBest) {
    BestScoreState best;  // no save manager: kept in memory
    EXPECT_TRUE(best.Offer(4, 30, 1));
    EXPECT_FALSE(best.Offer(4, 20, 2)) << "more stars from a lower score are kept, the score is not";
    EXPECT_EQ(best.BestScore(4), 30);
    EXPECT_EQ(best.BestStars(4), 2);
    EXPECT_TRUE(best.Offer(4, 40, 1));
    EXPECT_EQ(best.BestStars(4), 2) << "a better score with fewer stars leaves the stars";
    EXPECT_FALSE(best.Offer(5, 0, 0)) << "a play that earned nothing leaves no entry";
    EXPECT_EQ(Helper::Serialize(best), R"({"Scores":[{"Level":4,"Score":40,"Stars":2}]})");

    const std::optional<BestScoreState> back = Helper::Deserialize<BestScoreState>(Helper::Serialize(best));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->BestStars(4), 2);
}

TEST(BestScores, StarsOutsideWhatALevelGivesAreHeldToIt) {
    const std::optional<BestScoreState> damaged =
        Helper::Deserialize<BestScoreState>(R"({"Scores":[{"Level":1,"Score":5,"Stars":9},{"Level":2,"Score":5,"Stars":-4}]})");
    ASSERT_TRUE(damaged.has_value());
    EXPECT_EQ(damaged->BestStars(1), kMostStars);
    EXPECT_EQ(damaged->BestStars(2), 0);
    std::string why;
    EXPECT_FALSE(Helper::Deserialize<BestScoreState>(R"({"Scores":[{"Level":1,"Stars":"three"}]})", &why).has_value());
    EXPECT_NE(why.find("Stars"), std::string::npos) << why;
}

}  // namespace
