/*
 * Exposes the fields inherited from BallPoolBase and adds none.
 */
#include "game/basket/basket_ball_end_game_pool.h"

#include "engine/core/fields.h"

void BasketBallEndGamePool::Reflect(engine::Fields<BasketBallEndGamePool>& fields) { fields.Inherit<BallPoolBase>(); }
