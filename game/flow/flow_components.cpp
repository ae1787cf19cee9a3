#include "game/flow/flow_components.h"

#include "engine/core/component_registry.h"
#include "engine/ui/ui.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_tuning.h"

namespace {

template <void (CanvasController::*Handler)()>
void BindButton(const char* name) {
    engine::RegisterButtonHandler(name, [](engine::Button&) {
        if (CanvasController* canvas = CanvasController::Instance.Get()) (canvas->*Handler)();
    });
}

}  // namespace

void RegisterFlowComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<GameManager>("GameManager");
    registry.Register<CanvasController>("CanvasController");
    registry.Register<LevelTuning>("LevelTuning");

    BindButton<&CanvasController::btn_Start>("btn_Start");
    BindButton<&CanvasController::btn_Next>("btn_Next");
    BindButton<&CanvasController::btn_Retry>("btn_Retry");
}
