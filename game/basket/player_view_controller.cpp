#include "game/basket/player_view_controller.h"

#include "engine/core/world.h"

void PlayerViewController::Awake() {
    if (!Instance) {
        Instance = this;
    } else if (Instance.Get() != this) {
        GetWorld().Destroy(GetGameObject());
    }
}

void PlayerViewController::SetBallView(bool value) {
    if (engine::MeshRenderer* ball = _propeties.PlayerBallMeshRenderer.Get()) ball->Enabled(value);
}

void PlayerViewController::SetTrigger(std::string_view triggerName) {
    if (engine::Animator* animator = _propeties.PlayerAnimator.Get()) animator->SetTrigger(triggerName);
}
