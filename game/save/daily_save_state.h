// The daily level's results, one per date played, kept as a record of their own under the key
// "DailySave". Dates are YYYYMMDD numbers (engine::CalendarDate::Number), which order as the days do.
//
// A date's first finished play is its try for the bonus; later plays of it are practice. A try is
// open only for a date after every date already tried, so turning the device's clock back (or
// forward and back again) never opens a second try: the latest date tried is kept for that, even
// once old days have been dropped from the list.
#pragma once

#include <cstdint>
#include <vector>

class Helper;

class DailySaveState {
public:
    // Days kept: a year and a bit. Older ones go first; the rule above does not need them.
    static constexpr std::size_t kDaysKept = 400;

    struct Day {
        std::int32_t date = 0;
        std::int32_t score = 0;  // the best of the day's plays
        std::int32_t stars = 0;  // the most of the day's plays
        bool won = false;        // the day's try was won (its bonus was paid)
    };

    // Oldest first.
    const std::vector<Day>& Days() const { return days; }
    // Nullptr for a date never played.
    const Day* Find(std::int32_t date) const;
    std::int32_t LastTry() const { return lastTry; }
    // Whether the next finished play on `date` is the day's try for its bonus.
    bool TryOpen(std::int32_t date) const { return date > lastTry; }
    // Keeps a finished play on `date` and saves; true when it was the day's try (a won one pays).
    bool Record(std::int32_t date, std::int32_t score, std::int32_t stars, bool won);

private:
    friend class Helper;
    void Save() const;
    // Into date order, whatever order a stored text held; a text written by the game is in order already.
    void SortDays();

    std::int32_t lastTry = 0;
    std::vector<Day> days;
};
