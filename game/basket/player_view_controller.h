// The player character's controller: the one place that fires the character's animations and shows or
// hides the ball in its hand, and that holds the basket phase's holder, basket and progress flags.
// The first live controller registers; a later one removes its own scene object.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/basket/player_view_data.h"

class BasketEndGame;
class BasketHolder;

class PlayerViewController final : public engine::Component {
public:
    static inline engine::Ref<PlayerViewController> Instance;

    // Handed over when the runner reaches the basket, cleared (none) when the holder runs out. The
    // handles are checked, so a basket or holder destroyed meanwhile reads as none.
    void BasketEndGame(engine::Ref<::BasketEndGame> value) { _basketEndGame = value; }
    void BasketHolder(engine::Ref<::BasketHolder> value) { _basketHolder = value; }
    void IsBasketStateStarted(bool value) { _isEndGameStarted = value; }

    void ResetStats() { _successfulRate = 0; }
    // Shows or hides the hand ball; whether the character counts as holding one is not touched.
    void SetBallView(bool value);
    void SetTrigger(std::string_view triggerName);

    const PlayerViewData& Properties() const { return _propeties; }
    bool HaveIdleBall() const { return _haveIdleBall; }
    std::int32_t SuccessfulRate() const { return _successfulRate; }

    static void Reflect(engine::Fields<PlayerViewController>& fields) {
        fields.Add("_propeties", &PlayerViewController::_propeties);
    }

protected:
    void Awake() override;

private:
    PlayerViewData _propeties;
    bool _isEndGameStarted = false;
    bool _isFirstBall = true;  // the first fetch of a phase is skipped: the character arrives holding a ball
    bool _haveSuccessfulShoot = false;
    bool _haveIdleBall = true;
    std::int32_t _successfulRate = 0;  // successful releases in a row
    engine::Ref<::BasketEndGame> _basketEndGame;
    engine::Ref<::BasketHolder> _basketHolder;
};
