/*
 * Carries one ball from the road to the rack or to its blow-up. Contacts enter through
 * OnTriggerEnter, which tests the phase before the tags and passes the ball on to the column's
 * controller, a machine intake or a rack, while FixedUpdate moves it along the band. Ball and slot
 * point at each other and a slot counts its children, so a ball leaving the column must drop its
 * parent as well as the slot's link. Storing a phase through the setter can start an effect;
 * MoveToBasketHolder writes the field directly.
 */
#include "game/runner/stack_object.h"

#include "engine/anim/anim.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/flow/game_manager.h"
#include "game/runner/stack_controller.h"
#include "game/runner/stack_slot.h"
#include "game/services/effect_cues.h"
#include "game/services/haptic.h"
#include "game/services/sound.h"

using engine::Vector3;

namespace {

constexpr float kPulseScale = 1.35f;
constexpr float kPulseHalfSeconds = 0.15f;
constexpr float kBlowSeconds = 0.35f;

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

void StackObject::Awake() { _isControlled = false; }

void StackObject::Slot(StackSlot* value) { _mySlot = value; }

StackSlot* StackObject::MySlot() const { return _mySlot.Get(); }

// The phase is stored before BlowYourSelf runs, so contacts during the shrink already meet the new
// phase and are ignored. Storing the same value again repeats its effect.
void StackObject::StackObjectState(::StackObjectState value) {
    _propeties.StackObjectState = value;
    if (value == ::StackObjectState::InBand)
        if (engine::Animator* animator = _propeties.ChildObjectAnimator.Get()) animator->SetTrigger("OnBand");
    if (_propeties.StackObjectState == ::StackObjectState::BlowYourSelf) BlowYourSelf();
}

void StackObject::FixedUpdate() {
    if (_propeties.StackObjectState != ::StackObjectState::InBand) return;
    engine::Transform& transform = GetTransform();
    // At 15 units per second and a fixed step of 0.02 s the ball advances 0.3 units a step.
    transform.Position(transform.Position() +
                       Vector3::Forward() * (engine::FixedDeltaTime() * _propeties.MoveSpeedOnBand));
}

void StackObject::ClearSlotLink() {
    // The slot's side goes first, because after the reset the ball has no way left to reach it.
    if (StackSlot* slot = _mySlot.Get()) slot->StackObject(nullptr);
    _mySlot.Reset();
}

void StackObject::Detach() {
    engine::GameObject& object = GetGameObject();
    // Without tag and collider the flying ball is neither collected nor stopped by an obstacle
    // until ReEnable restores both.
    object.Tag("Untagged");
    SetColliderEnabled(object, false);
    engine::Transform& transform = GetTransform();
    // A pulse still running would write its own scale over the reset below.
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
    // The ball may be gone before the first half ends, so the callback goes through a checked
    // reference. The scale peaks at 1.35 after 0.15 s and is back at 1 after 0.3 s.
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
        // Left under the ball, the particle would shrink with it and vanish when the ball goes
        // inactive.
        particle->GetTransform().SetParent(nullptr, true);
        particle->SetActive(true);
    }
    engine::Ref<engine::GameObject> self = &GetGameObject();
    engine::DoScale(transform, Vector3::Zero(), kBlowSeconds).OnComplete([self] {
        if (engine::GameObject* object = self.Get()) object->SetActive(false);
    });
}

void StackObject::MoveToBuildMachine(BallIntake& machine) {
    if (StackSlot* slot = _mySlot.Get()) slot->StackObject(nullptr);  // the link itself stays
    GetTransform().SetParent(nullptr, true);
    Haptic::LightImpact();
    Sound::Play(SoundEffect::Machine);
    if (LevelTally* tally = GameManager::CurrentTally()) ++tally->handedOver;
    machine.TakeBallObject(this);
}

void StackObject::MoveToBasketHolder(BallRack& holder) {
    // Done comes first: it ends the band movement and makes later contacts return early, so a
    // second contact does not rack and count the ball again.
    _propeties.StackObjectState = ::StackObjectState::Done;
    holder.TakeBandBall(GetTransform());
    if (LevelTally* tally = GameManager::CurrentTally()) ++tally->racked;
    GetGameObject().SetActive(false);
}

void StackObject::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& otherObject = other.GetGameObject();
    switch (_propeties.StackObjectState) {
    case ::StackObjectState::InBand:
        if (BallRack* holder = otherObject.GetComponent<BallRack>(); holder && otherObject.CompareTag("HolderMain"))
            MoveToBasketHolder(*holder);
        return;
    case ::StackObjectState::InGame:
        break;
    default:
        return;  // in the machine, done or blowing up: no contact counts
    }

    StackController* controller = StackController::Instance.Get();
    // A touched ball that is already carried falls through, and its tag matches none of the tests
    // below, so balls of the column do not disturb each other.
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
            if (BallIntake* machine = otherObject.GetComponent<BallIntake>()) {
                // The column empties from its top whichever ball makes contact: with slots 1 to 4
                // filled, the ball of slot 2 touching the intake sends off the one in slot 4,
                // which leaves no gap.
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

void StackObjectData::Reflect(engine::Fields<StackObjectData>& fields) {
    fields.Add("MoveSpeedOnBand", &StackObjectData::MoveSpeedOnBand);
    fields.Add("StackObjectState", &StackObjectData::StackObjectState);
    fields.Add("ChildObjectAnimator", &StackObjectData::ChildObjectAnimator);
    fields.Add("BlowParticle", &StackObjectData::BlowParticle);
}
