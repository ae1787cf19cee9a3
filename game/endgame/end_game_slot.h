// One landing slot of the finale row: coloured parts, a multiplier label, an effect lit when the runner
// flies over it, and the point the runner lands on.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/graphics/graphics.h"
#include "engine/ui/ui.h"

class EndGameSlot final : public engine::Component {
public:
    // The label first, then the material on every coloured part.
    void SetView(const engine::Material& material, std::string_view text);
    // Shows only the label, for a row without a palette.
    void SetText(std::string_view text);
    // Activates the effect object; it stays on until the scene is reloaded.
    void PlayParticle();
    // The landing point in world space; the slot's own position when no point is set.
    engine::Vector3 TargetPos() const;

    static void Reflect(engine::Fields<EndGameSlot>& fields);

private:
    std::vector<engine::Ref<engine::MeshRenderer>> _endPartMeshRenderers;
    engine::Ref<engine::Text3D> _endText;
    engine::Ref<engine::GameObject> _particleObject;
    engine::Ref<engine::Transform> _targetPos;
};
