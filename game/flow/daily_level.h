// The level of the day: one extra level each day, the same for every player on that date, its road
// laid by the level generator from the date. The start screen's "Daily" button asks for it; the
// request lives on a kept object, so it outlives the scene reload that shows the level, and goes when
// the player turns back to the levels (Next after it, or the button again). `--daily DATE` asks for it
// before the first scene.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/calendar_date.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

class DailyLevel final : public engine::Component {
public:
    // The date asked for; none while the numbered levels play.
    static std::optional<engine::CalendarDate> Requested(const engine::World& world);
    // The next scene plays `date`'s level.
    static void Request(engine::World& world, engine::CalendarDate date);
    // The next scene plays the numbered levels again.
    static void Cancel(engine::World& world);

    // The seed of `date`'s layout: every device gets the same one for the same day, and days near
    // each other get seeds far apart.
    static std::uint64_t Seed(engine::CalendarDate date);

    bool Cancelled() const { return _cancelled; }

private:
    engine::CalendarDate _date;
    bool _cancelled = false;
};
