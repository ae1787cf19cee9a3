// Calendar dates: what "--daily" accepts, the day count the daily level's seed comes from, and the
// YYYYMMDD numbers records keep.
#include "engine/core/calendar_date.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using engine::CalendarDate;

TEST(CalendarDate, OnlyRealDaysInTheExactShapeAreRead) {
    struct Case {
        const char* text;
        bool ok;
    };
    // 2028 is a leap year by the rule of four, 1900 is not by the rule of hundreds, and 2000 is
    // again by the rule of four hundreds. "+027-01-05" has the right length, so only a check of
    // each digit turns it down.
    const Case cases[] = {
        {"2027-01-05", true},  {"2028-02-29", true},  {"2000-02-29", true},  {"0001-01-01", true},
        {"2027-02-29", false}, {"1900-02-29", false}, {"2027-04-31", false}, {"2027-13-01", false},
        {"2027-00-10", false}, {"2027-01-00", false}, {"0000-01-01", false}, {"2027-1-05", false},
        {"27-01-05", false},   {"2027/01/05", false}, {"2027-01-05 ", false}, {"+027-01-05", false},
        {"2027-0a-05", false}, {"", false},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto date = engine::ParseIsoDate(c.text, &why);
        EXPECT_EQ(date.has_value(), c.ok) << '"' << c.text << '"';
        if (date) EXPECT_EQ(date->Iso(), c.text);
        else EXPECT_FALSE(why.empty()) << c.text;
    }
}

TEST(CalendarDate, DaysCountFromTheEpochAcrossMonthsYearsAndLeapDays) {
    struct Case {
        CalendarDate date;
        std::int64_t days;
    };
    // Days before 1970 count down from -1.
    const Case cases[] = {
        {{1970, 1, 1}, 0},     {{1969, 12, 31}, -1},  {{2000, 3, 1}, 11017},
        {{2027, 1, 5}, 20823}, {{2028, 2, 29}, 21243}, {{2028, 3, 1}, 21244},
    };
    for (const Case& c : cases) EXPECT_EQ(c.date.DaysSinceEpoch(), c.days) << c.date.Iso();
    // Day after day, one apart, over a leap year's end of February and a year's end.
    CalendarDate date{2027, 12, 30};
    const std::int64_t start = date.DaysSinceEpoch();
    for (int step = 1; step <= 70; ++step) {
        ++date.day;
        // Valid() finds the month's end: 32 December 2027 becomes month 12 % 12 + 1 = 1 of 2028,
        // and 30 February 2028 becomes 1 March.
        if (!date.Valid()) date = {date.year + (date.month == 12), date.month % 12 + 1, 1};
        EXPECT_EQ(date.DaysSinceEpoch(), start + step) << date.Iso();
    }
}

TEST(CalendarDate, NumbersOrderAsTheDaysAndComeBackOnlyForRealDays) {
    // Year * 10000 + month * 100 + day, so a later date is always a larger number: 20261231 comes
    // before 20270101.
    EXPECT_EQ((CalendarDate{2027, 1, 5}).Number(), 20270105);
    EXPECT_LT((CalendarDate{2026, 12, 31}).Number(), (CalendarDate{2027, 1, 1}).Number());
    EXPECT_EQ(CalendarDate::FromNumber(20280229), (CalendarDate{2028, 2, 29}));
    // Splitting the digits is not enough, as 20270230 would give 30 February; the parts must also
    // form a real day.
    for (std::int32_t bad : {0, -20270105, 20270230, 20271301, 99999999})
        EXPECT_FALSE(CalendarDate::FromNumber(bad).has_value()) << bad;
}

}  // namespace
