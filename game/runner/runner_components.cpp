#include "game/runner/runner_components.h"

#include "engine/core/component_registry.h"
#include "game/runner/stack_controller.h"
#include "game/runner/stack_object.h"
#include "game/runner/stack_slot.h"
// ---- forward run, camera, scenery and obstacles: includes below this line
// ---- end of forward run, camera, scenery and obstacles includes

void RegisterRunnerComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // The stack and its balls.
    registry.Register<StackController>("StackController");
    registry.Register<StackObject>("StackObject");
    registry.Register<StackSlot>("StackSlot");
    // ---- forward run, camera, scenery and obstacles: registrations below this line
    // ---- end of forward run, camera, scenery and obstacles registrations
}
