// The player character's controller: the one place that fires the character's animations and shows or
// hides the ball in its hand, and that holds the basket phase's holder, basket and progress flags.
// The first live controller registers; a later one removes its own scene object.
//
// In the shooting phase, holding the finger fills the HUD's shooting bar and lifting it judges the fill
// against the bar's target and starts the throw. The throw itself, the fetch of the next ball from the
// rack and the level's final throw come from the character's animation events.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/instance_ref.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/basket/player_view_data.h"
#include "game/flow/player_view.h"
#include "game/input/user_input.h"

class BasketEndGame;
class BasketHolder;

class PlayerViewController final : public engine::Component, public PlayerView {
public:
    static inline engine::InstanceRef<PlayerViewController> Instance;

    // Handed over when the runner reaches the basket, cleared (none) when the holder runs out. The
    // handles are checked, so a basket or holder destroyed meanwhile reads as none.
    void BasketEndGame(engine::Ref<::BasketEndGame> value) { _basketEndGame = value; }
    void BasketHolder(engine::Ref<::BasketHolder> value) { _basketHolder = value; }
    const ::BasketHolder* GetBasketHolder() const;
    void IsBasketStateStarted(bool value) { _isEndGameStarted = value; }

    void ResetStats() { _successfulRate = 0; }
    // Shows or hides the hand ball; whether the character counts as holding one is not touched.
    void SetBallView(bool value) override;
    void SetTrigger(std::string_view triggerName) override;

    // The throw event: the released ball flies at the basket, into it after a good release, beside it
    // otherwise. Without a release since the last throw there is nothing to throw and nothing happens.
    void ShootTheBall() { Shoot(); }
    // The idle clip's fetch of the next ball from the rack into the hand.
    void TakeBall();
    // The finale's throw: drops one last ball and wins the level if it is still being played.
    void GameFinishBall();

    const PlayerViewData& Properties() const { return _propeties; }
    // A level layout's own release window (LevelTuning).
    void TuneShooting(float fillBarUpSpeed, float succesThreshold) override {
        _propeties.FillBarUpSpeed = fillBarUpSpeed;
        _propeties.SuccesThreshold = succesThreshold;
    }
    bool HaveIdleBall() const { return _haveIdleBall; }
    bool BallInHand() const { return _ballInHand; }
    bool IsBasketStateStarted() const { return _isEndGameStarted; }
    bool HaveSuccessfulShoot() const { return _haveSuccessfulShoot; }
    std::int32_t SuccessfulRate() const { return _successfulRate; }

    static void Reflect(engine::Fields<PlayerViewController>& fields);

protected:
    void Awake() override;
    void Start() override;

private:
    static constexpr float kArcHeight = 5;
    static constexpr int kArcResolution = 100;
    static constexpr float kFetchSeconds = 0.5f;
    static constexpr int kFireTrailAfter = 3;  // successes in a row beyond this carry the trail

    void Touch(Ortelune::TouchType touchType);
    void Shoot();
    bool IsPlaying() const;
    engine::Vector3 HandBallPosition() const;

    PlayerViewData _propeties;
    bool _isEndGameStarted = false;
    bool _isFirstBall = true;  // the first fetch of a phase is skipped: the character arrives holding a ball
    bool _haveSuccessfulShoot = false;
    bool _haveIdleBall = true;
    // A ball sits in the hand, not yet promised to a throw: the character arrives with one and every
    // fetch that lands brings the next. A release takes it and leaves a throw pending until the throw
    // clip's event throws it.
    bool _ballInHand = true;
    bool _throwPending = false;
    std::int32_t _successfulRate = 0;  // successful releases in a row
    engine::Ref<::BasketEndGame> _basketEndGame;
    engine::Ref<::BasketHolder> _basketHolder;
    std::vector<engine::Vector3> _arcPoints;  // reused by every throw and fetch
};
