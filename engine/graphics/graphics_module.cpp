#include "engine/core/component_registry.h"
#include "engine/graphics/graphics.h"

namespace engine {

void RegisterGraphicsComponents() { ComponentRegistry::Instance().Register<MeshRenderer>("MeshRenderer"); }

}  // namespace engine
