/*
 * Dresses one landing slot and answers where the runner comes down on it. Each scene reference is
 * looked up at the moment of use, and one that is gone is skipped, so a partly set up slot still
 * shows whatever it has.
 */
#include "game/endgame/end_game_slot.h"

#include "engine/core/fields.h"

void EndGameSlot::Reflect(engine::Fields<EndGameSlot>& fields) {
    fields.Add("_endPartMeshRenderers", &EndGameSlot::_endPartMeshRenderers);
    fields.Add("_endText", &EndGameSlot::_endText);
    fields.Add("_particleObject", &EndGameSlot::_particleObject);
    fields.Add("_targetPos", &EndGameSlot::_targetPos);
}

void EndGameSlot::SetView(const engine::Material& material, std::string_view text) {
    SetText(text);
    for (const engine::Ref<engine::MeshRenderer>& part : _endPartMeshRenderers)
        if (engine::MeshRenderer* renderer = part.Get()) renderer->GetMaterial() = material;
}

void EndGameSlot::SetText(std::string_view text) {
    if (engine::Text3D* label = _endText.Get()) label->Value(text);
}

// Only switches the object on, so a second call while it is active changes nothing.
void EndGameSlot::PlayParticle() {
    if (engine::GameObject* effect = _particleObject.Get()) effect->SetActive(true);
}

engine::Vector3 EndGameSlot::TargetPos() const {
    if (const engine::Transform* target = _targetPos.Get()) return target->Position();
    return GetTransform().Position();
}
