#include "game/save/save_components.h"

#include "engine/core/component_registry.h"
#include "engine/platform/haptics_backend.h"
#include "game/save/save_manager.h"

namespace {

// The device vibrates while the saved settings say so, read at each pulse; with no save manager, as a
// fresh install does.
bool SavedVibrationOn() {
    const SaveManager* save = SaveManager::Instance.Get();
    return !save || save->SettingsState.IsVibrationOn();
}

}  // namespace

void RegisterSaveComponents() {
    engine::ComponentRegistry::Instance().Register<SaveManager>("SaveManager");
    engine::SetVibrationSwitch(&SavedVibrationOn);
}
