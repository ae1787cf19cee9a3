/*
 * Registers LockerScreen and ties the locker's named buttons to its methods. The live screen is
 * looked up at each press, so a press without one does nothing.
 */
#include "game/locker/locker_components.h"

#include <string>

#include "engine/core/component_registry.h"
#include "engine/ui/ui.h"
#include "game/locker/locker_screen.h"

namespace {

template <typename Action>
void BindLockerButton(std::string name, Action action) {
    engine::RegisterButtonHandler(std::move(name), [action](engine::Button&) {
        if (LockerScreen* locker = LockerScreen::Instance.Get()) action(*locker);
    });
}

}  // namespace

void RegisterLockerComponents() {
    engine::ComponentRegistry::Instance().Register<LockerScreen>("LockerScreen");
    BindLockerButton("btn_Locker", [](LockerScreen& locker) { locker.Open(); });
    BindLockerButton("btn_LockerClose", [](LockerScreen& locker) { locker.Close(); });
    BindLockerButton("btn_LockerBalls", [](LockerScreen& locker) { locker.ShowBalls(); });
    BindLockerButton("btn_LockerRunners", [](LockerScreen& locker) { locker.ShowRunners(); });
    BindLockerButton("btn_LockerAction", [](LockerScreen& locker) { locker.Act(); });
    // Gives one handler to each tile, from btn_LockerTile0 up. The index is captured by value
    // because the handler runs after the loop has ended.
    for (int i = 0; i < static_cast<int>(kMostLooksPerList); ++i)
        BindLockerButton("btn_LockerTile" + std::to_string(i), [i](LockerScreen& locker) { locker.SelectTile(i); });
}
