// The holder rack beside the basket. Band balls arrive as rack balls flown into the first free place,
// and every arrival is counted up to a maximum. The shooting player asks for one ball per shot: the rack
// answers from the last filled place back to the first, lets its last place stand for any surplus by
// handing out fresh pool balls there, and once the count is used up ends the shooting phase.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/basket/basket_holder_data.h"
#include "game/basket/basket_holder_slot.h"

class BasketHolder final : public engine::Component, public engine::AnimationEventReceiver {
public:
    std::int32_t CurrentBallCount() const { return _currentBallCount; }
    // Capped at MaxTotalBallCount; there is no lower bound.
    void CurrentBallCount(std::int32_t value);

    // True when every place holds a ball (and for a rack without places).
    bool IsAllSlotFilled() const;
    // The place at index 0, or nullptr for a rack without places.
    BasketHolderSlot* FirstSlot() const;

    // Parents `ball` to the first free place and flies it there on an arc. On a full rack it lands in
    // place 0 as a second child; callers test IsAllSlotFilled first.
    void AddItemToSlot(engine::GameObject& ball);
    // The next ball for the player's hand, or nullptr when the count is used up, in which case the
    // shooting phase ends (bar out, run and steering resumed, player's phase cleared, rack slides away).
    // While the count lasts the ball is always a real one at the rack: from a filled place, or a fresh
    // pool ball leaving from a place.
    engine::GameObject* TakeBall();
    // Moves each ball whose place before it is empty one place towards index 0. No game code calls it:
    // a scene may wire it up, e.g. as the animation event "SlideAnim" of an animator on the rack.
    void SlideAnim();
    bool OnAnimationEvent(std::string_view function) override;

    const BasketHolderData& Properties() const { return _properties; }

    static void Reflect(engine::Fields<BasketHolder>& fields) {
        fields.Add("_properties", &BasketHolder::_properties);
        fields.Add("_currentBallCount", &BasketHolder::_currentBallCount, {0, kMostHolderBalls});
    }

protected:
    void Awake() override;

private:
    BasketHolderSlot* EmptyItem() const;
    BasketHolderSlot* Slot(std::size_t index) const;
    // The filled place with the highest index up to `upTo`, or nullptr.
    BasketHolderSlot* LastFilledPlace(std::size_t upTo) const;
    engine::GameObject* HandOutSurplus(BasketHolderSlot* place);
    void EndShootingPhase();

    BasketHolderData _properties;
    std::int32_t _currentBallCount = 0;  // counted in and not yet handed out; negative once used up
    std::vector<engine::Vector3> _arcPoints;  // reused by every arrival flight
};
