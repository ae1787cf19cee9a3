/*
 * Update keeps the running offset in _currentOffset and copies it to the material, so a missing
 * renderer stops the visible scroll but not the count. Awake writes the starting offset, and
 * OnApplicationQuit resets the material alone.
 */
#include "game/runner/road_material_handler.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"

namespace Ortelune {

void RoadMaterialHandler::Reflect(engine::Fields<RoadMaterialHandler>& fields) {
    fields.Add("_beltAnimSpeed", &RoadMaterialHandler::_beltAnimSpeed);
    fields.Add("_roadMaterial", &RoadMaterialHandler::_roadMaterial);
}

// Looked up anew on each call; nullptr means the renderer is gone or unset, and callers then skip
// their write.
engine::Material* RoadMaterialHandler::Material() const {
    engine::MeshRenderer* renderer = _roadMaterial.Get();
    return renderer ? &renderer->GetMaterial() : nullptr;
}

void RoadMaterialHandler::Awake() {
    engine::Material* material = Material();
    if (!material) return;
    material->textureOffset = _currentOffset;
    _currentOffset = material->textureOffset;
}

// At a speed of 2, a frame of 0.02 s lowers y by 0.04.
void RoadMaterialHandler::Update() {
    // Not wrapped: a float keeps enough precision for any level's length.
    _currentOffset.y -= engine::DeltaTime() * _beltAnimSpeed;
    if (engine::Material* material = Material()) material->textureOffset = {_currentOffset.x, _currentOffset.y};
}

void RoadMaterialHandler::OnApplicationQuit() {
    if (engine::Material* material = Material()) material->textureOffset = {0, 0};
}

}  // namespace Ortelune
