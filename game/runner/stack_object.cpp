#include "game/runner/stack_object.h"

#include "engine/anim/anim.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/basket/basket_holder.h"
#include "game/basket/basket_holder_ball_pool.h"
#include "game/basket/basket_vacuum_machine.h"
#include "game/flow/game_manager.h"
#include "game/runner/stack_controller.h"
#include "game/runner/stack_slot.h"
#include "game/services/haptic.h"
#include "game/util/dorrans_math.h"

using engine::Vector3;

namespace {

constexpr float kPulseScale = 1.35f;
constexpr float kPulseHalfSeconds = 0.15f;
constexpr float kBlowSeconds = 0.35f;
constexpr float kSurplusHeight = 5;
constexpr float kSurplusSeconds = 0.55f;
constexpr int kSurplusArcResolution = 100;

void SetColliderEnabled(engine::GameObject& object, bool enabled) {
    if (engine::Collider* collider = object.GetComponent<engine::Collider>()) collider->Enabled(enabled);
}

}  // namespace

void StackObject::Reflect(engine::Fields<StackObject>& fields) {
    fields.Add("_propeties", &StackObject::_propeties);
    fields.Add("_mySlot", &StackObject::_mySlot);
    fields.Add("_isControlled", &StackObject::_isControlled);
    fields.Add("_isPlayerView", &StackObject::_isPlayerView);
}

void StackObject::Awake() {
    _isControlled = false;
    _arcPoints.reserve(kSurplusArcResolution);
}

void StackObject::Slot(StackSlot* value) { _mySlot = value; }

StackSlot* StackObject::MySlot() const { return _mySlot.Get(); }

void StackObject::StackObjectState(::StackObjectState value) {
    _propeties.StackObjectState = value;
    if (value == ::StackObjectState::InBand)
        if (engine::Animator* animator = _propeties.ChildObjectAnimator.Get()) animator->SetTrigger("OnBand");
    if (_propeties.StackObjectState == ::StackObjectState::BlowYourSelf) BlowYourSelf();
}

void StackObject::FixedUpdate() {
    if (_propeties.StackObjectState != ::StackObjectState::InBand) return;
    engine::Transform& transform = GetTransform();
    transform.Position(transform.Position() +
                       Vector3::Forward() * (engine::FixedDeltaTime() * _propeties.MoveSpeedOnBand));
}

void StackObject::ClearSlotLink() {
    if (StackSlot* slot = _mySlot.Get()) slot->StackObject(nullptr);
    _mySlot.Reset();
}

void StackObject::Detach() {
    engine::GameObject& object = GetGameObject();
    object.Tag("Untagged");
    SetColliderEnabled(object, false);
    engine::Transform& transform = GetTransform();
    engine::KillTweens(transform);
    transform.LocalScale(Vector3::One());
    ClearSlotLink();
    transform.SetParent(nullptr, true);
    _isControlled = false;
}

void StackObject::ReEnable() {
    engine::GameObject& object = GetGameObject();
    object.Tag("Ball");
    SetColliderEnabled(object, true);
}

void StackObject::SetStackObjectScale() {
    engine::Ref<engine::Transform> transform = &GetTransform();
    engine::DoScale(GetTransform(), Vector3::One() * kPulseScale, kPulseHalfSeconds).OnComplete([transform] {
        if (engine::Transform* t = transform.Get()) engine::DoScale(*t, Vector3::One(), kPulseHalfSeconds);
    });
}

void StackObject::BlowYourSelf() {
    engine::Transform& transform = GetTransform();
    transform.SetParent(nullptr, true);
    ClearSlotLink();
    if (engine::Animator* animator = _propeties.ChildObjectAnimator.Get()) animator->Enabled(false);
    if (engine::GameObject* particle = _propeties.BlowParticle.Get()) {
        particle->GetTransform().SetParent(nullptr, true);
        particle->SetActive(true);
    }
    engine::Ref<engine::GameObject> self = &GetGameObject();
    engine::DoScale(transform, Vector3::Zero(), kBlowSeconds).OnComplete([self] {
        if (engine::GameObject* object = self.Get()) object->SetActive(false);
    });
}

void StackObject::MoveToBuildMachine(BasketVacuumMachine& machine) {
    if (StackSlot* slot = _mySlot.Get()) slot->StackObject(nullptr);  // the link itself stays
    GetTransform().SetParent(nullptr, true);
    Haptic::LightImpact();
    if (LevelTally* tally = GameManager::CurrentTally()) ++tally->handedOver;
    machine.TakeBallObject(this);
}

void StackObject::MoveToBasketHolder(BasketHolder& holder) {
    _propeties.StackObjectState = ::StackObjectState::Done;
    BasketHolderBallPool* pool = BasketHolderBallPool::Instance.Get();
    engine::GameObject* rackBall = pool ? pool->TakeObject() : nullptr;
    if (rackBall) {
        engine::Transform& rackTransform = rackBall->GetTransform();
        rackTransform.Position(GetTransform().Position());
        rackTransform.Rotation(GetTransform().Rotation());
        if (!holder.IsAllSlotFilled()) {
            holder.AddItemToSlot(*rackBall);
        } else {
            // The rack is full: the ball still flies to the first place and goes back to the pool.
            Ortelune::DorransMath::ParabolaPoints(GetTransform().Position(), holder.FirstSlot()->GetTransform().Position(),
                                                  kSurplusHeight, kSurplusArcResolution, _arcPoints);
            engine::Ref<engine::GameObject> flying = rackBall;
            engine::DoPath(rackTransform, _arcPoints, kSurplusSeconds).OnComplete([flying] {
                BasketHolderBallPool* owner = BasketHolderBallPool::Instance.Get();
                if (engine::GameObject* ball = flying.Get(); owner && ball) owner->AddObject(*ball);
            });
        }
    }
    holder.CurrentBallCount(holder.CurrentBallCount() + 1);
    if (LevelTally* tally = GameManager::CurrentTally()) ++tally->racked;
    GetGameObject().SetActive(false);
}

void StackObject::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& otherObject = other.GetGameObject();
    switch (_propeties.StackObjectState) {
    case ::StackObjectState::InBand:
        if (BasketHolder* holder = otherObject.GetComponent<BasketHolder>(); holder && otherObject.CompareTag("HolderMain"))
            MoveToBasketHolder(*holder);
        return;
    case ::StackObjectState::InGame:
        break;
    default:
        return;  // in the machine, done or blowing up: no contact counts
    }

    StackController* controller = StackController::Instance.Get();
    if (otherObject.CompareTag("Ball")) {
        // Only the touched ball is tested: a loose ball touching a loose ball hands it over too.
        if (const StackObject* touched = otherObject.GetComponent<StackObject>(); touched && !touched->_isControlled) {
            if (controller) controller->AddItem(otherObject);
            return;
        }
    }
    if (_isControlled) {
        if (otherObject.CompareTag("Obstacle") && _mySlot) {
            Haptic::LightImpact();
            if (controller) controller->HitObstacle(_mySlot.Get());
            return;
        }
        if (otherObject.CompareTag("BasketVacuumMachine")) {
            if (BasketVacuumMachine* machine = otherObject.GetComponent<BasketVacuumMachine>()) {
                if (controller && controller->IsTopSlot(_mySlot.Get())) MoveToBuildMachine(*machine);
                else if (controller) controller->TopSlotMoveToMachine(*machine);
                return;
            }
        }
    }
    if (otherObject.CompareTag("EndGameTrigger") && !_isPlayerView && _mySlot) {
        // Left behind at the line; the slot and control links stay as they were.
        _mySlot->StackObject(nullptr);
        GetTransform().SetParent(nullptr, true);
    }
}
