/*
 * Enters three component types in the engine's one registry under the names scene files use, where
 * UserInput and DragDrop appear without their namespace.
 */
#include "game/input/input_components.h"

#include "engine/core/component_registry.h"
#include "game/input/drag_drop.h"
#include "game/input/user_drag_owner.h"
#include "game/input/user_input.h"

void RegisterInputComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<Ortelune::UserInput>("UserInput");
    registry.Register<Ortelune::DragDrop>("DragDrop");
    registry.Register<UserDragOwner>("UserDragOwner");
}
