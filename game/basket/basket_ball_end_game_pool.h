// The shot balls (BallPool): over a whole session there are never more balls than were once in the air
// together. A ball is handed out inactive: the thrower places it first and then activates it, which
// restarts the ball's own clock. The first live pool registers; a later one removes its own scene object.
#pragma once

#include "engine/core/fields_fwd.h"
#include "game/basket/ball_pool.h"

class BasketBallEndGamePool final : public BallPool<BasketBallEndGamePool> {
public:
    BasketBallEndGamePool() : BallPool("BasketBallEndGamePool", HandOut::Inactive) {}

    static void Reflect(engine::Fields<BasketBallEndGamePool>& fields);
};
