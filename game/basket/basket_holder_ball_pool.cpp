/*
 * Exposes the base pool's fields to scenes and adds none.
 */
#include "game/basket/basket_holder_ball_pool.h"

#include "engine/core/fields.h"

void BasketHolderBallPool::Reflect(engine::Fields<BasketHolderBallPool>& fields) { fields.Inherit<BallPoolBase>(); }
