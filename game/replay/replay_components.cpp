/*
 * Registers ReplayKeeper and ties its two buttons to it; a press does nothing while no keeper is
 * live.
 */
#include "game/replay/replay_components.h"

#include "engine/core/component_registry.h"
#include "engine/ui/ui.h"
#include "game/replay/replay_keeper.h"

namespace {

// The method is a template argument, so the handler needs no capture.
template <void (ReplayKeeper::*Handler)()>
void BindButton(const char* name) {
    engine::RegisterButtonHandler(name, [](engine::Button&) {
        if (ReplayKeeper* keeper = ReplayKeeper::Instance.Get()) (keeper->*Handler)();
    });
}

}  // namespace

void RegisterReplayComponents() {
    engine::ComponentRegistry::Instance().Register<ReplayKeeper>("ReplayKeeper");
    BindButton<&ReplayKeeper::Watch>("btn_Watch");
    BindButton<&ReplayKeeper::Share>("btn_Share");
}
