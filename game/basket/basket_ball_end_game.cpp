#include "game/basket/basket_ball_end_game.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "game/basket/basket_ball_end_game_pool.h"
#include "game/basket/basket_end_game.h"
#include "game/flow/game_manager.h"
#include "game/services/sound.h"

void BasketBallEndGame::Reflect(engine::Fields<BasketBallEndGame>& fields) {
    fields.Add("_moveTime", &BasketBallEndGame::_moveTime);
    fields.Add("_fireTrailObject", &BasketBallEndGame::_fireTrailObject);
}

void BasketBallEndGame::Awake() {
    _myRigidBody = GetComponent<engine::Rigidbody>();
    if (!_myRigidBody) engine::LogError("BasketBallEndGame on " + GetGameObject().Path() + ": the ball has no Rigidbody");
}

// Every throw starts clean, whatever the ball's last flight left: no trail from an earlier streak, and
// carried by its flight rather than by physics until it drops.
void BasketBallEndGame::OnEnable() {
    GetTransform().LocalScale(engine::Vector3::One());
    _moveToPool = false;
    _poolTimer = 0;
    if (engine::GameObject* trail = _fireTrailObject.Get()) trail->SetActive(false);
    if (engine::Rigidbody* body = _myRigidBody.Get()) {
        body->IsKinematic(true);
        body->Velocity(engine::Vector3::Zero());
        body->AngularVelocity(engine::Vector3::Zero());
    }
}

void BasketBallEndGame::SetFireTrailObject() {
    if (engine::GameObject* trail = _fireTrailObject.Get()) trail->SetActive(true);
}

void BasketBallEndGame::MoveToTargetPos(std::span<const engine::Vector3> parabolaPoints, BasketEndGame& basketEndGame,
                                        bool intoBasket) {
    const float duration = _moveTime.RandomValue();
    engine::Ref<BasketBallEndGame> ball(this);
    engine::Ref<BasketEndGame> basket(&basketEndGame);
    engine::DoPath(GetTransform(), parabolaPoints, duration).OnComplete([ball, basket, intoBasket] {
        BasketBallEndGame* self = ball.Get();
        if (!self) return;
        if (!intoBasket) Sound::Play(SoundEffect::Miss);
        self->Drop();
        if (LevelTally* tally = GameManager::CurrentTally()) ++tally->landed;
        // Also when the shrink already began during a long flight: the timer is past its mark, so the
        // next frame starts the shrink again and the ball still goes back to the pool once.
        self->_moveToPool = false;
        if (BasketEndGame* target = basket.Get()) target->ShakeBasket();
    });
}

void BasketBallEndGame::OpenRigidBody() {
    Drop();
    SetFireTrailObject();
}

void BasketBallEndGame::Drop() {
    engine::Rigidbody* body = _myRigidBody.Get();
    if (!body) return;
    body->IsKinematic(false);
    body->Velocity(engine::Vector3::Zero());
    body->AddForce(kDropImpulse, engine::ForceMode::Impulse);
}

void BasketBallEndGame::Update() {
    if (_moveToPool) return;
    _poolTimer += engine::DeltaTime();
    if (_poolTimer < kPoolSeconds) return;
    _moveToPool = true;
    engine::Ref<engine::GameObject> self(&GetGameObject());
    engine::DoScale(GetTransform(), {kShrunkScale, kShrunkScale, kShrunkScale}, kShrinkSeconds).OnComplete([self] {
        BasketBallEndGamePool* pool = BasketBallEndGamePool::Instance.Get();
        engine::GameObject* ball = self.Get();
        if (pool && ball) pool->AddObject(*ball);
    });
}
