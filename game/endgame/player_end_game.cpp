#include "game/endgame/player_end_game.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "game/basket/player_view_controller.h"
#include "game/endgame/end_game_area.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/runner/camera_follower.h"
#include "game/services/haptic.h"
#include "game/services/sound.h"
#include "game/util/dorrans_math.h"
#include "game/util/registered.h"

namespace {

constexpr float kTapPitchRise = 0.8f;

bool IsPlaying() {
    const GameManager* game = GameManager::Instance.Get();
    return game && game->GameState() == GameState::Playing;
}

// The finale bar, or nullptr without a HUD.
CanvasFillScreen* FinaleBar() {
    CanvasController* canvas = CanvasController::Instance.Get();
    return canvas ? &canvas->CanvasFillScreenEndGame() : nullptr;
}

void SetPlayerTrigger(std::string_view name) {
    if (PlayerViewController* player = PlayerViewController::Instance.Get()) player->SetTrigger(name);
}

}  // namespace

void PlayerEndGame::Reflect(engine::Fields<PlayerEndGame>& fields) {
    fields.Add("_propeties", &PlayerEndGame::_propeties);
}

void PlayerEndGame::Awake() {
    if (!Instance) {
        Instance = this;
        Registered<FinaleJump>::Set(*this);
        Registered<FinaleTaps>::Set(*this);
    } else if (Instance.Get() != this) {
        GetWorld().Destroy(GetGameObject());
    }
}

// The input component is replaced together with this one on a reload, so the subscription is never
// taken back; the checked handle covers an input component that outlives this one all the same.
void PlayerEndGame::Start() {
    if (Instance.Get() != this) return;  // a duplicate on its way out
    Ortelune::UserInput* input = Ortelune::UserInput::Instance.Get();
    if (!input) return;
    input->TouchEvent.Add([self = engine::Ref<PlayerEndGame>(this)](Ortelune::TouchType touchType) {
        if (PlayerEndGame* finale = self.Get()) finale->Touch(touchType);
    });
}

void PlayerEndGame::IsEndGameStarted(bool value) {
    _isEndGameStarted = value;
    if (value) SetPlayerTrigger("FinishIdle_IN");
}

bool PlayerEndGame::TakesInput() const { return _isEndGameStarted && !_isJumped && IsPlaying(); }

void PlayerEndGame::Touch(Ortelune::TouchType touchType) {
    if (!TakesInput()) return;
    _touchType = touchType;
    if (touchType != Ortelune::TouchType::PressDown) return;
    _unTouchTimer = 0;
    CanvasFillScreen* bar = FinaleBar();
    if (bar) bar->HoldPressDown(_propeties.TapFillValue);
    if (CameraFollower* camera = CameraFollower::Instance.Get()) camera->ZoomInOut();
    Haptic::MediumImpact();
    // The click climbs with the bar, to nearly an octave up at a full bar.
    Sound::Play(SoundEffect::Tap, bar ? 1.0f + kTapPitchRise * bar->FillAmount() : 1.0f);
}

void PlayerEndGame::Update() {
    if (!TakesInput() || _done) return;
    const float deltaTime = engine::DeltaTime();
    CanvasFillScreen* bar = FinaleBar();

    // At most one drain step per frame; the overshoot past the interval is dropped, not carried.
    if (_touchType == Ortelune::TouchType::PressUp) {
        _unTouchTimer += deltaTime;
        if (_unTouchTimer >= _propeties.PerTimeFillDown) {
            if (bar) bar->HoldPressDown(-_propeties.FillDownValue);
            _unTouchTimer = 0;
        }
    }

    _propeties.EndGameTime -= deltaTime;
    // A full bar can gain nothing more: waiting out the clock would only hold the player up.
    if (bar && bar->FillAmount() >= 1) _propeties.EndGameTime = 0;
    if (_propeties.EndGameTime <= 0) {
        _propeties.EndGameTime = 0;
        SetPlayerTrigger("FinishShoot_IN");
        _done = true;
        // The tap hint is spent: the jump that follows flies the camera over the slot labels.
        if (CanvasController* canvas = CanvasController::Instance.Get()) canvas->SetTutorialText("");
    }
    if (bar) bar->SetFillBarText(_propeties.EndGameTime);
}

void PlayerEndGame::Jump() {
    if (_isJumped) return;
    _isJumped = true;

    engine::Transform& runner = GetTransform();
    const CanvasFillScreen* bar = FinaleBar();
    const float fill = bar ? bar->FillAmount() : 0.0f;
    // Without a slot row the character jumps on the spot, so the finale still ends with its throw.
    EndGameArea* area = EndGameArea::Instance.Get();
    const engine::Vector3 landing = area ? area->TakeTargetPos(fill) : runner.Position();

    Ortelune::DorransMath::ParabolaPoints(runner.Position(), landing, kJumpHeight, kJumpResolution, _jumpPoints);
    engine::DoPath(runner, _jumpPoints, kJumpSeconds).OnComplete([] {
        Sound::Play(SoundEffect::Landing);
        SetPlayerTrigger("FinishShoot");
    });
}

void PlayerEndGameData::Reflect(engine::Fields<PlayerEndGameData>& fields) {
    fields.Add("PerTimeFillDown", &PlayerEndGameData::PerTimeFillDown);
    fields.Add("FillDownValue", &PlayerEndGameData::FillDownValue);
    fields.Add("TapFillValue", &PlayerEndGameData::TapFillValue);
    fields.Add("EndGameTime", &PlayerEndGameData::EndGameTime);
}
