// Scrolls the road (or belt) surface by moving its material's texture offset down the V axis at a
// constant speed, in every game state. The offset starts at zero with each level and is put back to
// zero when the application quits, so the shared material is never left scrolled.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/graphics/graphics.h"

namespace Ortelune {

class RoadMaterialHandler final : public engine::Component {
public:
    engine::Vector2 CurrentOffset() const { return _currentOffset; }

    void OnApplicationQuit() override;

    static void Reflect(engine::Fields<RoadMaterialHandler>& fields);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Material* Material() const;

    float _beltAnimSpeed = 2;  // texture units per second
    // The renderer whose material carries the road texture.
    engine::Ref<engine::MeshRenderer> _roadMaterial;
    engine::Vector2 _currentOffset{0, 0};
};

}  // namespace Ortelune
