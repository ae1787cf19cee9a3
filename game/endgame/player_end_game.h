// The finale on the runner: while it runs, each tap fills the finale bar, a lifted finger lets it drain in
// steps, and a countdown shows on the bar. When the time is up the character plays its finale clip,
// whose Jump event sends the runner along an arc onto the slot the fill chose; a full bar ends the
// countdown at once. Taps still count after the countdown until the jump starts. The first live one registers; a later one removes its own object.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/instance_ref.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/basket/finale_jump.h"
#include "game/endgame/player_end_game_data.h"
#include "game/flow/finale_view.h"
#include "game/input/user_input.h"

class PlayerEndGame final : public engine::Component, public FinaleJump, public FinaleTaps {
public:
    static inline engine::InstanceRef<PlayerEndGame> Instance;

    static constexpr float kJumpHeight = 5;
    static constexpr int kJumpResolution = 100;
    static constexpr float kJumpSeconds = 1.25f;

    // True also starts the character's finale idle.
    void IsEndGameStarted(bool value);
    bool IsEndGameStarted() const { return _isEndGameStarted; }
    bool IsJumped() const { return _isJumped; }
    // Once per level; later calls do nothing.
    void Jump() override;

    const PlayerEndGameData& Properties() const { return _propeties; }
    // From the finale's start until the jump, while the level is played.
    bool TakesTaps() const { return TakesInput(); }
    // A level layout's own tap and drain amounts (LevelTuning).
    void TuneTaps(float tapFillValue, float fillDownValue) override {
        _propeties.TapFillValue = tapFillValue;
        _propeties.FillDownValue = fillDownValue;
    }

    static void Reflect(engine::Fields<PlayerEndGame>& fields);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool TakesInput() const;
    void Touch(Ortelune::TouchType touchType);

    bool _isEndGameStarted = false;
    // No drain until the first release: the finger counts as down before any touch arrives.
    Ortelune::TouchType _touchType = Ortelune::TouchType::PressDown;
    PlayerEndGameData _propeties;
    float _unTouchTimer = 0;
    bool _isJumped = false;
    bool _done = false;
    std::vector<engine::Vector3> _jumpPoints;
};
