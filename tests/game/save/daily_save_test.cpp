// The daily results ("DailySave"): which play of a date is its try, what is kept per date, and what
// a damaged or merged record comes to.
#include <string>

#include <gtest/gtest.h>

#include "save_test_support.h"

namespace {

using save_test::SaveFixture;

// Record returns whether the play counted as the date's try, and its last argument says whether
// the play was won. The first play on the 10th counts, and the second only lifts the kept score
// from 40 to 90.
TEST(DailyResults, ADatesFirstPlayIsItsTryAndNoEarlierDateOpensAgain) {
    DailySaveState daily;  // no save manager: kept in memory
    EXPECT_TRUE(daily.TryOpen(20270310));
    EXPECT_TRUE(daily.Record(20270310, 40, 1, true));
    EXPECT_FALSE(daily.Record(20270310, 90, 3, false)) << "practice";
    const DailySaveState::Day* day = daily.Find(20270310);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->score, 90) << "the day keeps its best play";
    EXPECT_EQ(day->stars, 3);
    EXPECT_TRUE(day->won) << "a practice play does not undo the won try";
    EXPECT_FALSE(daily.TryOpen(20270309)) << "the clock set back";
    // The win passed here is dropped because the date lies before the latest try, yet score 10 and
    // its star are still kept for that day.
    EXPECT_FALSE(daily.Record(20270309, 10, 1, true));
    EXPECT_FALSE(daily.Find(20270309)->won) << "a day played only as practice was never won";
    EXPECT_TRUE(daily.TryOpen(20270311));
    // Asking TryOpen about the 11th does not use that day up: LastTry is still the 10th. The 9th
    // was recorded after the 10th but is written before it.
    EXPECT_EQ(Helper::Serialize(daily),
              R"({"LastTry":20270310,"Days":[{"Date":20270309,"Score":10,"Stars":1,"Won":false},)"
              R"({"Date":20270310,"Score":90,"Stars":3,"Won":true}]})");
}

// Filling five days past the limit makes the record drop its oldest days. A refusal for a dropped
// date must therefore come from LastTry, as the day list no longer knows it.
TEST(DailyResults, OldDaysGoButTheLatestTryStaysAndTextsComeBackInDateOrder) {
    DailySaveState daily;
    engine::CalendarDate date{2020, 1, 1};
    for (std::size_t n = 0; n < DailySaveState::kDaysKept + 5; ++n) {
        EXPECT_TRUE(daily.Record(date.Number(), 1, 1, true)) << date.Iso();
        ++date.day;
        // Rolls an overrun day into the next month: 32 December 2020 gives year 2020 + 1, month 12
        // % 12 + 1 = 1, day 1.
        if (!date.Valid()) date = {date.year + (date.month == 12), date.month % 12 + 1, 1};
    }
    EXPECT_EQ(daily.Days().size(), DailySaveState::kDaysKept);
    EXPECT_EQ(daily.Find(20200101), nullptr) << "the oldest went first";
    EXPECT_FALSE(daily.TryOpen(20200101)) << "a dropped day still cannot be tried again";

    // The days are stored newest first here, so finding 20270101 at index 0 proves that loading
    // sorts them.
    const auto back = Helper::Deserialize<DailySaveState>(
        R"({"LastTry":20270105,"Days":[{"Date":20270105,"Stars":7},{"Date":20270101,"Score":4,"Stars":-1}]})");
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->Days().size(), 2u);
    EXPECT_EQ(back->Days()[0].date, 20270101);
    EXPECT_EQ(back->Days()[0].stars, 0) << "stars held to what a level gives";
    EXPECT_EQ(back->Days()[1].stars, kMostStars);
    std::string why;
    EXPECT_FALSE(Helper::Deserialize<DailySaveState>(R"({"Days":[{"Date":20270105,"Won":"yes"}]})", &why).has_value());
    EXPECT_NE(why.find("Days[0].Won"), std::string::npos) << why;
}

class DailyRecord : public SaveFixture {};

TEST_F(DailyRecord, IsSavedAtOnceAndAMergedCopyKeepsEveryDayAndTheLatestTry) {
    SaveManager& manager = CreateManager();
    manager.Daily.Record(20270310, 30, 2, true);
    EXPECT_EQ(StoredJson("DailySave"), R"({"LastTry":20270310,"Days":[{"Date":20270310,"Score":30,"Stars":2,"Won":true}]})");
    // Another copy of the game played the 12th meanwhile.
    save_test::WriteAll(_dir.Path() / "preferences.json",
                        "{\"DailySave\": \"" +
                            Encrypted(R"({"LastTry":20270312,"Days":[{"Date":20270312,"Score":8,"Stars":1,"Won":true}]})") +
                            "\"}\n");
    // Saving this practice play also folds in the file written above. The latest try becomes the
    // 12th, which closes the 11th, while the 10th takes the better score of 50.
    manager.Daily.Record(20270310, 50, 1, false);
    EXPECT_FALSE(manager.Daily.TryOpen(20270311)) << "the other copy's try counts here too";
    EXPECT_EQ(manager.Daily.Find(20270310)->score, 50);
    EXPECT_NE(manager.Daily.Find(20270312), nullptr);
}

// The stored text is set aside byte for byte, still encrypted, under the record's key plus
// ".unreadable", and the manager starts with no days.
TEST_F(DailyRecord, ADamagedRecordIsKeptAsideAndStartsAfresh) {
    Seed({{"DailySave", Encrypted(R"({"LastTry":"yesterday"})")}});
    SaveManager& manager = CreateManager();
    EXPECT_TRUE(manager.Daily.Days().empty());
    EXPECT_EQ(OnDisk()->GetString("DailySave.unreadable"), Encrypted(R"({"LastTry":"yesterday"})"));
    EXPECT_TRUE(_log.Contains("error", "\"DailySave\" could not be read (member \"LastTry\" is not an integer)"))
        << ::testing::PrintToString(_log.lines);
}

}  // namespace
