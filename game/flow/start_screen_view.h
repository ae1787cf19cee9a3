// The start screen's own words beside the level's name: the coins the player holds, and the daily
// level's button and note. On a numbered level the button reads "Daily" and the note stays empty; on
// the daily level the note tells whether this play is the day's try for its bonus or practice, and
// the button leads back to the levels. Written once, when the scene starts: nothing changes them
// while the start screen shows.
#pragma once

#include <string>

#include "engine/core/calendar_date.h"
#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class StartScreenView final : public engine::Component {
public:
    // "Jan 5".
    static std::string ShortDate(engine::CalendarDate date);

    static void Reflect(engine::Fields<StartScreenView>& fields);

protected:
    void Start() override;

private:
    engine::Ref<engine::Text> _coinsText;
    engine::Ref<engine::Text> _dailyNote;
    engine::Ref<engine::Text> _dailyLabel;
};
