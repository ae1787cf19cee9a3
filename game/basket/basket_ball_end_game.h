// One shot ball. Thrown, it flies its arc to the basket, then physics takes it with a fixed push down
// and forward and the basket shakes; the final throw of a level skips the flight. Three seconds after
// it was activated (flight included) it shrinks away into the shot-ball pool. Each activation puts the
// ball back to kinematic, at rest and without its trail, so a reused ball flies like a new one.
#pragma once

#include <span>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "game/util/clamp_val.h"

class BasketEndGame;

class BasketBallEndGame final : public engine::Component {
public:
    static constexpr float kPoolSeconds = 3;
    static constexpr float kShrinkSeconds = 0.5f;
    static constexpr float kShrunkScale = 0.05f;
    // World down × 25 + world forward × 20, as an impulse.
    static constexpr engine::Vector3 kDropImpulse{0, -25, 20};

    void SetFireTrailObject();
    // Flies along `parabolaPoints` (copied) over a random duration from _moveTime, then drops into
    // `basketEndGame` and shakes it.
    // `intoBasket` false: the throw was aimed beside the basket, and its landing sounds as a miss.
    void MoveToTargetPos(std::span<const engine::Vector3> parabolaPoints, BasketEndGame& basketEndGame,
                         bool intoBasket = true);
    void OpenRigidBody();

    bool MoveToPool() const { return _moveToPool; }
    const engine::GameObject* FireTrailObject() const { return _fireTrailObject.Get(); }
    float PoolTimer() const { return _poolTimer; }

    static void Reflect(engine::Fields<BasketBallEndGame>& fields);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    // Hands the ball to physics: dynamic, at rest, then the fixed push.
    void Drop();

    ClampVal _moveTime;
    engine::Ref<engine::Rigidbody> _myRigidBody;
    float _poolTimer = 0;  // seconds since the last activation, until the shrink starts
    engine::Ref<engine::GameObject> _fireTrailObject;
    bool _moveToPool = false;
};
