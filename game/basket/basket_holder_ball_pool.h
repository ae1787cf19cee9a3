// The spare rack balls, handed out active (BallPool). The first live pool registers; a later one
// removes its own scene object.
#pragma once

#include "engine/core/fields_fwd.h"
#include "game/basket/ball_pool.h"

class BasketHolderBallPool final : public BallPool<BasketHolderBallPool> {
public:
    BasketHolderBallPool() : BallPool("BasketHolderBallPool", HandOut::Active) {}

    static void Reflect(engine::Fields<BasketHolderBallPool>& fields);
};
