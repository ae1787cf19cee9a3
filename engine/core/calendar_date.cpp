/*
 * Checks, converts and prints calendar days. FromNumber and ParseIsoDate build a date from its
 * parts and return it only if Valid agrees, while DaysSinceEpoch and Iso compute from the fields
 * as they stand.
 */
#include "engine/core/calendar_date.h"

#include <charconv>
#include <cstdio>

namespace engine {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool ReadDigits(std::string_view text, int& value) {
    // from_chars would take a leading minus, so digits are checked first; empty text passes here
    // and fails there.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool CalendarDate::Valid() const {
    // The month is checked before DaysInMonth uses it as an index.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

std::optional<CalendarDate> CalendarDate::FromNumber(std::int32_t number) {
    // 20270105 splits into 2027, 1 and 5.
    const CalendarDate date{number / 10000, number / 100 % 100, number % 100};
    if (number <= 0 || !date.Valid()) return std::nullopt;
    return date;
}

// Howard Hinnant's days-from-civil: exact over the whole Gregorian range.
std::int64_t CalendarDate::DaysSinceEpoch() const {
    // Counts years from March, which puts a leap day last in its year.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // March is month 0 here; April gives (153 + 2) / 5 = 31 days before it.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

std::string CalendarDate::Iso() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::optional<CalendarDate> ParseIsoDate(std::string_view text, std::string* error) {
    const auto fail = [&](const char* why) -> std::optional<CalendarDate> {
        if (error) *error = why;
        return std::nullopt;
    };
    CalendarDate date;
    // The length test comes first, so positions 4 and 7 exist when they are read.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ReadDigits(text.substr(0, 4), date.year) ||
        !ReadDigits(text.substr(5, 2), date.month) || !ReadDigits(text.substr(8, 2), date.day))
        return fail("a date is written YYYY-MM-DD");
    if (!date.Valid()) return fail("no such day in the calendar");
    return date;
}

}  // namespace engine
