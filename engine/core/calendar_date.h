// A day of the calendar. The game keys what happens once a day on it; the platform reads the device's
// (Platform::Today, engine/platform/device_date.h) and the runtime hands it to the world every frame.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct CalendarDate {
    int year = 2027;
    int month = 1;
    int day = 1;

    auto operator<=>(const CalendarDate&) const = default;

    // A real day of the proleptic Gregorian calendar within the years 1..9999.
    bool Valid() const;
    // YYYYMMDD as one number, which orders as the dates do: how records keep a date.
    std::int32_t Number() const { return year * 10000 + month * 100 + day; }
    static std::optional<CalendarDate> FromNumber(std::int32_t number);
    // Days since 1970-01-01 (negative before it).
    std::int64_t DaysSinceEpoch() const;
    // "2027-01-05".
    std::string Iso() const;
};

// The date of "YYYY-MM-DD" (exactly that shape, a real day); none with the reason otherwise.
std::optional<CalendarDate> ParseIsoDate(std::string_view text, std::string* error = nullptr);

}  // namespace engine
