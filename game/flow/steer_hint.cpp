/*
 * Steps through one-way phases, Waiting, Showing and Done, polled from Update. Waiting lasts until
 * the game manager reports play. Showing ends in one of two ways: a long enough drag goes through
 * HideHint, while the animator leaving the hint state ends it without touching the canvas. The
 * singletons are looked up again at each use, and a missing one is tolerated.
 */
#include "game/flow/steer_hint.h"

#include <cmath>

#include "engine/anim/anim.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/input/user_input.h"
#include "game/save/save_manager.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

// Without a save manager the level counts as 1, so Start leaves the hint enabled.
int SavedLastLevel() {
    SaveManager* save = SaveManager::Instance.Get();
    return save ? save->GameSaveState.LastLevel() : 1;
}

// Points at the animator's own state name, so read it at once and don't keep it. Null when the
// canvas, its animator or the controller data is missing, which Update takes as not being in the
// hint state.
const std::string* UiState() {
    CanvasController* canvas = CanvasController::Instance.Get();
    const engine::Animator* animator = canvas ? canvas->GetComponent<engine::Animator>() : nullptr;
    return animator && animator->ControllerData() ? &animator->CurrentStateName() : nullptr;
}

}  // namespace

void SteerHint::Reflect(engine::Fields<SteerHint>& fields) {
    fields.Add("_finger", &SteerHint::_finger);
    fields.Add("_hint", &SteerHint::_hint);
    fields.Add("_hintState", &SteerHint::_hintState);
    fields.Add("_swing", &SteerHint::_swing);
    fields.Add("_swingPeriod", &SteerHint::_swingPeriod);
    fields.Add("_dragFraction", &SteerHint::_dragFraction);
}

void SteerHint::Start() {
    if (SavedLastLevel() != 1) _phase = Phase::Done;
}

void SteerHint::Update() {
    switch (_phase) {
        case Phase::Waiting: {
            const GameManager* game = GameManager::Instance.Get();
            if (game && game->GameState() == GameState::Playing) ShowHint();
            break;
        }
        case Phase::Showing: {
            const std::string* state = UiState();
            const bool inHint = state && *state == _hintState;
            // Left for another screen (the basket's bar, an outcome): that one owns the hint now.
            if (_entered && !inHint) {
                _phase = Phase::Done;
                break;
            }
            // Latches once the hint state is reached. Until then the animator may still be in an
            // earlier state, which must not be taken for having left the hint.
            _entered = _entered || inHint;
            const Ortelune::UserInput* input = Ortelune::UserInput::Instance.Get();
            // With the default fraction a screen 1080 wide needs 10.8 of sideways movement, in
            // either direction.
            const float threshold = _dragFraction * GetWorld().Input().screenSize.x;
            if (input && input->IsPressing() && std::fabs(input->MovementFromMainStartPos().x) >= threshold) {
                HideHint();
                break;
            }
            SwingFinger();
            break;
        }
        case Phase::Done: break;
    }
}

void SteerHint::ShowHint() {
    _phase = Phase::Showing;
    _shownFor = 0;
    if (CanvasController* canvas = CanvasController::Instance.Get()) {
        canvas->SetTutorialText(_hint);
        canvas->SetTrigger("Tutorial_IN");
    }
}

void SteerHint::HideHint() {
    _phase = Phase::Done;
    if (CanvasController* canvas = CanvasController::Instance.Get()) {
        canvas->SetTutorialText("");
        canvas->SetTrigger("Tutorial_OUT");
    }
}

void SteerHint::SwingFinger() {
    engine::UIElement* finger = _finger.Get();
    if (!finger) return;
    _shownFor += engine::DeltaTime();
    // A zero or negative period falls back to one second, which keeps the division below valid.
    const float period = _swingPeriod > 0 ? _swingPeriod : 1;
    const engine::Vector2 at = finger->LocalPosition();
    // With the defaults the hand is at 220 after 0.4 s, back at 0 after 0.8 s and at -220 after
    // 1.2 s; its height is kept.
    finger->LocalPosition({_swing * std::sin(kTwoPi * _shownFor / period), at.y});
}
