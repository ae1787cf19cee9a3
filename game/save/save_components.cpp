#include "game/save/save_components.h"

#include "engine/core/component_registry.h"
#include "game/save/save_manager.h"

void RegisterSaveComponents() { engine::ComponentRegistry::Instance().Register<SaveManager>("SaveManager"); }
