#include "game/basket/player_view_controller.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "game/basket/basket_ball_end_game.h"
#include "game/basket/basket_ball_end_game_pool.h"
#include "game/basket/basket_end_game.h"
#include "game/basket/basket_holder.h"
#include "game/basket/basket_holder_ball_pool.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/services/haptic.h"
#include "game/services/sound.h"
#include "game/util/dorrans_math.h"
#include "game/util/registered.h"

void PlayerViewController::Reflect(engine::Fields<PlayerViewController>& fields) {
    fields.Add("_propeties", &PlayerViewController::_propeties);
}

void PlayerViewController::Awake() {
    // The first player to wake becomes the shared instance; a later one destroys its whole scene
    // object.
    if (!Instance) {
        Instance = this;
        Registered<PlayerView>::Set(*this);
        _arcPoints.reserve(kArcResolution);
    } else if (Instance.Get() != this) {
        GetWorld().Destroy(GetGameObject());
    }
}

// Kept for the life of the scene: the input component goes away with it.
void PlayerViewController::Start() {
    Ortelune::UserInput* input = Ortelune::UserInput::Instance.Get();
    if (!input) return;
    // The listener holds a Ref, so a touch that comes after the player is destroyed is ignored.
    input->TouchEvent.Add([self = engine::Ref<PlayerViewController>(this)](Ortelune::TouchType touchType) {
        if (PlayerViewController* player = self.Get()) player->Touch(touchType);
    });
}

const ::BasketHolder* PlayerViewController::GetBasketHolder() const { return _basketHolder.Get(); }

void PlayerViewController::SetBallView(bool value) {
    // Only the renderer is switched. The ball's transform stays usable while hidden, and
    // HandBallPosition relies on that as the target of a fetch.
    if (engine::MeshRenderer* ball = _propeties.PlayerBallMeshRenderer.Get()) ball->Enabled(value);
}

void PlayerViewController::SetTrigger(std::string_view triggerName) {
    if (engine::Animator* animator = _propeties.PlayerAnimator.Get()) animator->SetTrigger(triggerName);
}

bool PlayerViewController::IsPlaying() const {
    const GameManager* manager = GameManager::Instance.Get();
    return manager && manager->GameState() == GameState::Playing;
}

engine::Vector3 PlayerViewController::HandBallPosition() const {
    const engine::MeshRenderer* ball = _propeties.PlayerBallMeshRenderer.Get();
    return ball ? ball->GetTransform().Position() : GetTransform().Position();
}

void PlayerViewController::Touch(Ortelune::TouchType touchType) {
    if (!_isEndGameStarted || !IsPlaying()) return;
    CanvasController* canvas = CanvasController::Instance.Get();
    if (!canvas) return;
    switch (touchType) {
        // The first frame of a press brings both kinds, so it fills twice. The bar fills whether or not
        // the hand holds a ball yet: the next hold may start while the fetched ball is on its way.
        case Ortelune::TouchType::PressDown:
        case Ortelune::TouchType::HoldPressDown:
            canvas->CanvasFillScreenInGame().HoldPressDown(engine::DeltaTime() * _propeties.FillBarUpSpeed);
            break;
        case Ortelune::TouchType::PressUp:
            // A release counts only while a ball sits in the hand: one release per ball, so an empty hand
            // never throws and a second release cannot queue a second throw. One that comes too early
            // leaves the bar as it is, to be held on.
            if (!_ballInHand) return;
            _ballInHand = false;
            _throwPending = true;
            _haveSuccessfulShoot = canvas->CanvasFillScreenInGame().IsSuccessfulUnTouch(_propeties.SuccesThreshold);
            _successfulRate = _haveSuccessfulShoot ? _successfulRate + 1 : 0;
            if (engine::Trace::Enabled())
                engine::Trace::Event("shot").Field("success", _haveSuccessfulShoot).Field("streak", _successfulRate);
            SetTrigger("ShootAnimIn");
            Haptic::LightImpact();
            break;
        case Ortelune::TouchType::None:
            break;
    }
}

void PlayerViewController::Shoot() {
    // A throw event without a release behind it has no ball to throw.
    if (!_throwPending) return;
    _throwPending = false;
    BasketBallEndGamePool* pool = BasketBallEndGamePool::Instance.Get();
    engine::GameObject* ball = pool ? pool->TakeObject() : nullptr;
    if (!ball) return;
    ball->GetTransform().Position(HandBallPosition());
    SetBallView(false);
    _haveIdleBall = false;

    ::BasketEndGame* basket = _basketEndGame.Get();
    BasketBallEndGame* shot = ball->GetComponent<BasketBallEndGame>();
    if (!basket || !shot) {
        // Out of phase there is nowhere to fly to: the ball goes straight back.
        pool->AddObject(*ball);
        return;
    }
    const engine::Vector3 target = _haveSuccessfulShoot ? basket->SuccessfulBallPosition() : basket->FailBallPosition();
    Ortelune::DorransMath::ParabolaPoints(ball->GetTransform().Position(), target, kArcHeight, kArcResolution, _arcPoints);
    ball->SetActive(true);
    if (LevelTally* tally = GameManager::CurrentTally()) {
        ++tally->shots;
        if (_haveSuccessfulShoot) ++tally->made;
    }
    if (_successfulRate > kFireTrailAfter) shot->SetFireTrailObject();
    Sound::Play(SoundEffect::Shot);
    shot->MoveToTargetPos(_arcPoints, *basket, _haveSuccessfulShoot);
}

void PlayerViewController::TakeBall() {
    if (!IsPlaying() || !_isEndGameStarted) return;
    // The first call only clears the flag; the second is the first to ask the rack for a ball.
    if (_isFirstBall) {
        _isFirstBall = false;
        return;
    }
    // One fetch per throw: repeated calls before Shoot must not lower the rack's count again.
    if (_haveIdleBall) return;
    ::BasketHolder* holder = _basketHolder.Get();
    engine::GameObject* ball = holder ? holder->TakeBall() : nullptr;
    // Set after the rack's call, because a rack that has run out calls this player's ResetStats
    // before it returns.
    _haveIdleBall = true;
    if (!ball) {
        // The rack ran out and has ended the phase; the runner moves on showing the ball in its hand.
        _ballInHand = true;
        return;
    }

    engine::Transform& ballTransform = ball->GetTransform();
    Ortelune::DorransMath::ParabolaPoints(ballTransform.Position(), HandBallPosition(), kArcHeight, kArcResolution, _arcPoints);
    // A ball taken from a rack place frees that place now, not when the flight ends, since places
    // count their children.
    ballTransform.SetParent(nullptr, true);
    engine::Ref<engine::GameObject> fetched(ball);
    engine::Ref<PlayerViewController> self(this);
    engine::DoPath(ballTransform, _arcPoints, kFetchSeconds).OnComplete([fetched, self] {
        BasketHolderBallPool* pool = BasketHolderBallPool::Instance.Get();
        // The rack ball serves only for the flight: it returns to its pool, and the hand's own
        // mesh is shown in its place. Until then _ballInHand is not set here, so touches during
        // the flight do not count.
        if (engine::GameObject* arrived = fetched.Get(); arrived && pool) pool->AddObject(*arrived);
        if (PlayerViewController* player = self.Get()) {
            player->SetBallView(true);
            player->_ballInHand = true;
        }
    });
}

void PlayerViewController::GameFinishBall() {
    SetBallView(false);
    BasketBallEndGamePool* pool = BasketBallEndGamePool::Instance.Get();
    if (engine::GameObject* ball = pool ? pool->TakeObject() : nullptr) {
        ball->GetTransform().Position(HandBallPosition());
        ball->SetActive(true);
        if (BasketBallEndGame* shot = ball->GetComponent<BasketBallEndGame>()) shot->OpenRigidBody();
    }
    // Stands outside the block above, so the level finishes even when the pool has no ball to
    // give.
    if (GameManager* manager = GameManager::Instance.Get()) manager->FinishLevel();
}

void PlayerViewData::Reflect(engine::Fields<PlayerViewData>& fields) {
    // These names are the keys in the scene data, so their spelling must stay in step with the
    // scenes.
    fields.Add("PlayerAnimator", &PlayerViewData::PlayerAnimator);
    fields.Add("FillBarUpSpeed", &PlayerViewData::FillBarUpSpeed);
    fields.Add("SuccesThreshold", &PlayerViewData::SuccesThreshold);
    fields.Add("PlayerBallMeshRenderer", &PlayerViewData::PlayerBallMeshRenderer);
}
