/*
 * Installs the UI system in a world and registers the UI component types by name. InstallUi calls
 * Of only for that effect and drops the reference it returns.
 */
#include "engine/core/component_registry.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace engine {

void InstallUi(World& world) { detail::UiSystem::Of(world); }

void RegisterUiComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<Canvas>("Canvas");
    registry.Register<UIElement>("UIElement");
    registry.Register<Text>("Text");
    registry.Register<Image>("Image");
    registry.Register<Button>("Button");
    registry.Register<UIPanel>("UIPanel");
    registry.Register<Text3D>("Text3D");
}

}  // namespace engine
