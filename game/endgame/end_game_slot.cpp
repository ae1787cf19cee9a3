#include "game/endgame/end_game_slot.h"

void EndGameSlot::SetView(const engine::Material& material, std::string_view text) {
    SetText(text);
    for (const engine::Ref<engine::MeshRenderer>& part : _endPartMeshRenderers)
        if (engine::MeshRenderer* renderer = part.Get()) renderer->GetMaterial() = material;
}

void EndGameSlot::SetText(std::string_view text) {
    if (engine::Text3D* label = _endText.Get()) label->Value(text);
}

void EndGameSlot::PlayParticle() {
    if (engine::GameObject* effect = _particleObject.Get()) effect->SetActive(true);
}

engine::Vector3 EndGameSlot::TargetPos() const {
    if (const engine::Transform* target = _targetPos.Get()) return target->Position();
    return GetTransform().Position();
}
