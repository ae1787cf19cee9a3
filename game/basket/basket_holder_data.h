// Tuning of one holder rack, set in the scene.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/basket/basket_holder_slot.h"

// The most balls a scene may give a holder: far beyond a level's, and the count can always be lowered
// by one more.
inline constexpr std::int32_t kMostHolderBalls = 10000;

struct BasketHolderData {
    std::int32_t MaxTotalBallCount = 15;  // the ball count never rises above this
    // Rack order: index 0 is filled first and emptied last.
    std::vector<engine::Ref<BasketHolderSlot>> BasketHolderSlots;

    static void Reflect(engine::Fields<BasketHolderData>& fields) {
        fields.Add("MaxTotalBallCount", &BasketHolderData::MaxTotalBallCount, {0, kMostHolderBalls});
        fields.Add("BasketHolderSlots", &BasketHolderData::BasketHolderSlots);
    }
};
