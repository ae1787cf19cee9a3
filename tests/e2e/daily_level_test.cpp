// The daily level through the command line: each date's layout is its own and the same on every run;
// a date pays its bonus once, on its first try; a clock set back to a date before the latest tried
// plays it as practice; a bad date is refused before anything runs.
#include <set>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using e2e::Json;
using e2e::Outcome;

// The runs of one test share their saved data: the first test relies on each run finding what the
// runs before it stored.
class DailyLevelRun : public e2e::ProgramRun {
protected:
    // Skill and seed are fixed, so two runs differ only by the date and by what earlier runs
    // saved.
    Outcome PlayDaily(const std::string& date, const std::string& trace) {
        return Run({"--headless", "--autoplay", "--levels", "1", "--skill", "0.7", "--seed", "3", "--daily", date},
                   trace + ".jsonl");
    }
    // Sums only the payments with this reason, so a level's ordinary coins don't blur the check on
    // the daily bonus.
    static int Paid(const Outcome& o, const std::string& reason) {
        int paid = 0;
        for (const Json& e : o.Events("coins"))
            if (e.at("reason") == reason) paid += e.at("amount").get<int>();
        return paid;
    }
    static std::string Collected(const Outcome& o) {
        std::string counts;
        for (const Json& e : o.Events("level_end")) counts += std::to_string(e.at("collected").get<int>()) + ",";
        return counts;
    }
};

TEST_F(DailyLevelRun, ADatePaysItsBonusOnceAndAClockSetBackDoesNotPayAgain) {
    struct Step {
        const char* date;
        bool pays;
        const char* why;
    };
    // The order matters, as each row is judged against the latest date tried so far: the 9th comes
    // after the 10th, and the 11th after the 12th, so neither pays.
    const Step steps[] = {
        {"2027-03-10", true, "the day's first try"},
        {"2027-03-10", false, "the same day again is practice"},
        {"2027-03-09", false, "the clock set back to a day before the latest tried"},
        {"2027-03-12", true, "a later day"},
        {"2027-03-11", false, "a day skipped, reached by setting the clock back"},
    };
    int step = 0;
    for (const Step& s : steps) {
        // The counter keeps the trace names apart, since the first two steps have the same date.
        const Outcome o = PlayDaily(s.date, "day" + std::to_string(step++));
        ASSERT_EQ(o.exitCode, 0) << s.why << "\n" << o.err << o.out;
        const std::vector<Json> chosen = o.Events("level_chosen");
        ASSERT_FALSE(chosen.empty());
        EXPECT_EQ(chosen.front().at("daily"), s.date);
        EXPECT_EQ(chosen.front().at("try"), s.pays) << s.why;
        const std::vector<Json> ends = o.Events("level_end");
        ASSERT_EQ(ends.size(), 1u) << s.why;
        EXPECT_EQ(ends[0].at("daily"), s.date);
        EXPECT_EQ(ends[0].at("state"), "Won") << s.why;
        EXPECT_EQ(Paid(o, "daily"), s.pays ? 50 : 0) << s.why;
        // Stricter than the bonus check above: a practice run may not log a coin payment for any
        // reason.
        EXPECT_EQ(o.Events("coins").empty(), !s.pays) << s.why << ": practice pays nothing";
        EXPECT_NE(o.out.find(std::string("daily ") + s.date + ": "), std::string::npos) << o.out;
    }
    const Json daily = StoredRecord("DailySave");
    // Dates are stored as one number, year * 10000 + month * 100 + day, so 2027-03-12 is 20270312
    // and a later day is a larger number.
    EXPECT_EQ(daily.at("LastTry"), 20270312);
    // Five runs over four dates leave four entries in date order, practice days included: index 0
    // is the 9th, though it was played after the 10th.
    ASSERT_EQ(daily.at("Days").size(), 4u) << daily.dump();
    EXPECT_EQ(daily.at("Days")[1].at("Date"), 20270310);
    EXPECT_EQ(daily.at("Days")[1].at("Won"), true);
    EXPECT_EQ(daily.at("Days")[0].at("Won"), false) << "the 9th was never a try";
    EXPECT_EQ(StoredRecord("GameSave").at("LastLevel"), 1) << "the daily level is no step through the levels";
    const test_support::ProgramOutcome dump = Exec({"save", "dump", "--data-dir", (dir / "data").string()});
    EXPECT_NE(dump.out.find("ScoreSave (missing)"), std::string::npos) << "nor a best of a numbered level\n" << dump.out;
}

TEST_F(DailyLevelRun, EachDateHasItsOwnLayoutTheSameOnEveryRun) {
    const std::string first = Collected(PlayDaily("2027-01-05", "a"));
    EXPECT_EQ(Collected(PlayDaily("2027-01-05", "b")), first) << "a date's level is the same every time";
    std::set<std::string> layouts{first};
    for (const char* date : {"2027-01-06", "2027-01-07", "2028-02-29"}) layouts.insert(Collected(PlayDaily(date, date)));
    // Four dates were played, and one chance match between their counts is allowed.
    EXPECT_GE(layouts.size(), 3u) << "days differ";
}

TEST_F(DailyLevelRun, ABadDateIsRefusedNamingTheOption) {
    // 2027 is no leap year, so its 29 February is refused, while the test above plays 2028-02-29.
    // Unpadded and two-digit parts are refused too.
    for (const char* date : {"2027-02-29", "2027-13-01", "27-01-05", "2027-1-5", "tomorrow", ""}) {
        const Outcome o = Run({"--headless", "--daily", date});
        EXPECT_EQ(o.exitCode, 2) << date;
        EXPECT_NE(o.err.find("for --daily (expected a date YYYY-MM-DD"), std::string::npos) << date << ": " << o.err;
        EXPECT_TRUE(o.trace.empty()) << "nothing ran for " << date;
    }
}

}  // namespace
