/*
 * Ties names used by scenes to code: component names to their types, and button handler names to
 * methods of the canvas controller or the settings panel. A press looks up the registered instance
 * at that moment and calls the bound method on it, or does nothing when there is none.
 */
#include "game/flow/flow_components.h"

#include "engine/core/component_registry.h"
#include "engine/ui/ui.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_label.h"
#include "game/flow/level_tuning.h"
#include "game/flow/settings_panel.h"
#include "game/flow/star_row.h"
#include "game/flow/start_screen_view.h"
#include "game/flow/steer_hint.h"
#include "game/flow/turn_phone_screen.h"

namespace {

// The method is a template argument, so the lambda captures nothing and holds no controller.
// Looking up Instance at each press lets one binding serve whichever controller is registered
// after a scene reload.
template <void (CanvasController::*Handler)()>
void BindButton(const char* name) {
    engine::RegisterButtonHandler(name, [](engine::Button&) {
        if (CanvasController* canvas = CanvasController::Instance.Get()) (canvas->*Handler)();
    });
}

template <void (SettingsPanel::*Handler)()>
void BindSettingsButton(const char* name) {
    engine::RegisterButtonHandler(name, [](engine::Button&) {
        if (SettingsPanel* settings = SettingsPanel::Instance.Get()) (settings->*Handler)();
    });
}

}  // namespace

// The strings are the link to the scene data: renaming a class or method here is free, but
// changing a string cuts off scenes that still use the old name.
void RegisterFlowComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<GameManager>("GameManager");
    registry.Register<CanvasController>("CanvasController");
    registry.Register<LevelTuning>("LevelTuning");
    registry.Register<SettingsPanel>("SettingsPanel");
    registry.Register<SteerHint>("SteerHint");
    registry.Register<LevelLabel>("LevelLabel");
    registry.Register<StarRow>("StarRow");
    registry.Register<StartScreenView>("StartScreenView");
    registry.Register<TurnPhoneScreen>("TurnPhoneScreen");

    BindButton<&CanvasController::btn_Start>("btn_Start");
    BindButton<&CanvasController::btn_Next>("btn_Next");
    BindButton<&CanvasController::btn_Retry>("btn_Retry");
    BindButton<&CanvasController::btn_Daily>("btn_Daily");

    BindSettingsButton<&SettingsPanel::Open>("btn_Settings");
    BindSettingsButton<&SettingsPanel::Close>("btn_SettingsClose");
    BindSettingsButton<&SettingsPanel::ToggleSound>("btn_Sound");
    BindSettingsButton<&SettingsPanel::ToggleMusic>("btn_Music");
    BindSettingsButton<&SettingsPanel::ToggleVibration>("btn_Vibration");
}
