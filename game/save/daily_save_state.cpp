#include "game/save/daily_save_state.h"

#include <algorithm>

#include "game/save/save_manager.h"

const DailySaveState::Day* DailySaveState::Find(std::int32_t date) const {
    for (const Day& day : days)
        if (day.date == date) return &day;
    return nullptr;
}

bool DailySaveState::Record(std::int32_t date, std::int32_t score, std::int32_t stars, bool won) {
    const bool isTry = TryOpen(date);
    auto found = std::find_if(days.begin(), days.end(), [&](const Day& day) { return day.date == date; });
    if (found == days.end()) {
        // Kept in date order, so the oldest is dropped first and a dump reads as a calendar.
        found = days.insert(std::upper_bound(days.begin(), days.end(), date,
                                             [](std::int32_t d, const Day& day) { return d < day.date; }),
                            Day{date, 0, 0, false});
    }
    found->score = std::max(found->score, score);
    found->stars = std::max(found->stars, stars);
    if (isTry) {
        found->won = won;
        lastTry = date;
    }
    if (days.size() > kDaysKept) days.erase(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(days.size() - kDaysKept));
    Save();
    return isTry;
}

void DailySaveState::Save() const {
    if (SaveManager* manager = SaveManager::Instance.Get()) manager->SaveDaily();
}
