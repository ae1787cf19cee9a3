#include "game/basket/basket_components.h"

#include "engine/core/component_registry.h"
#include "game/basket/player_ball_on_hand.h"
#include "game/basket/player_view_controller.h"

void RegisterBasketComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<PlayerViewController>("PlayerViewController");
    registry.Register<PlayerBallOnHand>("PlayerBallOnHand");
}
