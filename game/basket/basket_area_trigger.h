// The volume in front of the basket. Each time the runner enters it, the run and the steering stop,
// the HUD brings in the shooting bar with a new target (and the hold hint in the first level), and the
// shooting player is handed this basket and its holder rack. There is no once-only guard. A level
// played for stakes is lost here instead when there is nothing to shoot (GameManager).
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"
#include "game/basket/basket_end_game.h"
#include "game/basket/basket_holder.h"

class BasketAreaTrigger final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::Fields<BasketAreaTrigger>& fields);

private:
    engine::Ref<BasketEndGame> _myBasket;
    engine::Ref<BasketHolder> _myBasketHolder;
};
