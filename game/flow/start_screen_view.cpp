/*
 * Fills the start screen's coin count, daily button and note in a single pass at scene start, from
 * the save manager and the game manager. Either may be absent: coins then read 0, and the screen
 * is worded as for a numbered level.
 */
#include "game/flow/start_screen_view.h"

#include "engine/core/fields.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_coins.h"
#include "game/save/save_manager.h"

void StartScreenView::Reflect(engine::Fields<StartScreenView>& fields) {
    fields.Add("_coinsText", &StartScreenView::_coinsText);
    fields.Add("_dailyNote", &StartScreenView::_dailyNote);
    fields.Add("_dailyLabel", &StartScreenView::_dailyLabel);
}

std::string StartScreenView::ShortDate(engine::CalendarDate date) {
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1 to 12 is read as January, which keeps the table index in range; the day is
    // printed unchecked.
    const int month = date.month >= 1 && date.month <= 12 ? date.month : 1;
    return std::string(kMonths[month - 1]) + " " + std::to_string(date.day);
}

void StartScreenView::Start() {
    const SaveManager* save = SaveManager::Instance.Get();
    if (engine::Text* coins = _coinsText.Get()) coins->Value(std::to_string(save ? save->Coins.Total() : 0));
    const GameManager* game = GameManager::Instance.Get();
    // True only with a live manager that has a date, so the note's later branches can dereference
    // both.
    const bool daily = game && game->Daily();
    if (engine::Text* label = _dailyLabel.Get()) label->Value(daily ? "Levels" : "Daily");
    if (engine::Text* note = _dailyNote.Get()) {
        if (!daily) note->Value("");
        else if (game->DailyTry()) note->Value(ShortDate(*game->Daily()) + ": win for +" + std::to_string(kDailyBonus) + " coins");
        else note->Value(ShortDate(*game->Daily()) + ": practice, the day's try is played");
    }
}
