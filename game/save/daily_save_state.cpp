#include "game/save/daily_save_state.h"

#include <algorithm>
#include <utility>

#include "game/save/save_manager.h"

const DailySaveState::Day* DailySaveState::Find(std::int32_t date) const {
    for (const Day& day : days)
        if (day.date == date) return &day;
    return nullptr;
}

bool DailySaveState::Record(std::int32_t date, std::int32_t score, std::int32_t stars, bool won) {
    const bool isTry = TryOpen(date);
    Day* day = const_cast<Day*>(Find(date));
    if (!day) {
        days.push_back(Day{date, 0, 0, false});
        SortDays();
        day = const_cast<Day*>(Find(date));
    }
    day->score = std::max(day->score, score);
    day->stars = std::max(day->stars, stars);
    if (isTry) {
        day->won = won;
        lastTry = date;
    }
    if (days.size() > kDaysKept) days.erase(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(days.size() - kDaysKept));
    Save();
    return isTry;
}

// Kept in date order, so the oldest is dropped first and a dump reads as a calendar. An insertion
// sort: the days are in order but for the one just added (and a few hundred at most).
void DailySaveState::SortDays() {
    for (std::size_t i = 1; i < days.size(); ++i)
        for (std::size_t j = i; j > 0 && days[j].date < days[j - 1].date; --j) std::swap(days[j], days[j - 1]);
}

void DailySaveState::Save() const {
    if (SaveManager* manager = SaveManager::Instance.Get()) manager->SaveDaily();
}
