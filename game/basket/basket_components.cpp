/*
 * Ties each component type of the basket phase to the string by which scene files name it, in one
 * function that fills the engine's shared registry. It creates no component and only records pairs
 * of name and type, so it has to run before a scene that uses these names is loaded.
 */
#include "game/basket/basket_components.h"

#include "engine/core/component_registry.h"
#include "game/basket/animation_event_handler.h"
#include "game/basket/basket_area_trigger.h"
#include "game/basket/basket_camera_framing.h"
#include "game/basket/basket_ball_end_game.h"
#include "game/basket/basket_ball_end_game_pool.h"
#include "game/basket/basket_end_game.h"
#include "game/basket/basket_holder.h"
#include "game/basket/basket_holder_ball_pool.h"
#include "game/basket/basket_holder_slot.h"
#include "game/basket/basket_vacuum_machine.h"
#include "game/basket/player_ball_on_hand.h"
#include "game/basket/player_view_controller.h"
#include "game/basket/succes_particle_handler.h"
#include "game/basket/vacuum_destroyer.h"

void RegisterBasketComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // The string, not the class name, is what a scene refers to: a class can be renamed freely
    // while its string stays as it is. A new component needs a line here and its header above.
    registry.Register<PlayerViewController>("PlayerViewController");
    registry.Register<PlayerBallOnHand>("PlayerBallOnHand");
    registry.Register<BasketVacuumMachine>("BasketVacuumMachine");
    registry.Register<VacuumDestroyer>("VacuumDestroyer");
    registry.Register<BasketHolder>("BasketHolder");
    registry.Register<BasketHolderSlot>("BasketHolderSlot");
    registry.Register<BasketHolderBallPool>("BasketHolderBallPool");
    registry.Register<AnimationEventHandler>("AnimationEventHandler");
    registry.Register<BasketAreaTrigger>("BasketAreaTrigger");
    registry.Register<BasketEndGame>("BasketEndGame");
    registry.Register<BasketBallEndGame>("BasketBallEndGame");
    registry.Register<BasketBallEndGamePool>("BasketBallEndGamePool");
    registry.Register<SuccesParticleHandler>("SuccesParticleHandler");
    registry.Register<BasketCameraFraming>("BasketCameraFraming");
}
