#include "game/flow/daily_level.h"

#include "engine/core/game_object.h"

namespace {

// The live request: a cancelled one waits for the end of the frame to go.
DailyLevel* Find(const engine::World& world) {
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed()) continue;
        if (DailyLevel* request = object->GetComponent<DailyLevel>(); request && !request->Cancelled()) return request;
    }
    return nullptr;
}

}  // namespace

std::optional<engine::CalendarDate> DailyLevel::Requested(const engine::World& world) {
    const DailyLevel* request = Find(world);
    if (!request) return std::nullopt;
    return request->_date;
}

void DailyLevel::Request(engine::World& world, engine::CalendarDate date) {
    DailyLevel* request = Find(world);
    if (!request) {
        engine::GameObject& object = world.CreateGameObject("DailyLevelRequest");
        world.DontDestroyOnLoad(object);
        request = &object.AddComponent<DailyLevel>();
    }
    request->_date = date;
}

void DailyLevel::Cancel(engine::World& world) {
    if (DailyLevel* request = Find(world)) {
        request->_cancelled = true;
        world.Destroy(request->GetGameObject());
    }
}

std::uint64_t DailyLevel::Seed(engine::CalendarDate date) {
    // SplitMix64's finaliser over the day number: one step apart in days, far apart in seeds.
    std::uint64_t z = static_cast<std::uint64_t>(date.DaysSinceEpoch()) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) | 1;  // never 0, which means "from the level number"
}
