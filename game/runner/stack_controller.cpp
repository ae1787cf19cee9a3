/*
 * Runs the column of ball slots: steering, picking balls up, and losing them to obstacles. Input
 * handlers registered in Start move slot 0, and the slots behind it trail along in X. New balls go
 * into the lowest empty slot from 1 up, while hits take balls off from the far end through
 * TopBall. Both kinds of flight fill the same _arcPoints buffer just before starting their path,
 * and the timed waves run as routines on this component.
 */
#include "game/runner/stack_controller.h"

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "game/flow/game_manager.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/stack_object.h"
#include "game/runner/stack_slot.h"
#include "game/services/effect_cues.h"
#include "game/services/haptic.h"
#include "game/services/sound.h"
#include "game/util/clamp_handler.h"
#include "game/util/dorrans_math.h"

using engine::Vector3;
using Ortelune::DorransMath;

namespace {

constexpr float kRecentreSeconds = 0.35f;
constexpr float kHopSeconds = 0.25f;
constexpr float kHopHeight = 2;
constexpr float kFlyOffSeconds = 1;
constexpr float kFlyOffHeight = 3;
constexpr float kLandingY = 3;
// Points asked for in each parabola, and also the space Awake reserves in _arcPoints, so the two
// should change together.
constexpr int kArcResolution = 100;
constexpr float kScaleWaveDelay = 0.25f;
constexpr float kScaleWaveStep = 0.02f;
constexpr float kBlowStep = 0.15f;

}  // namespace

void StackController::Reflect(engine::Fields<StackController>& fields) {
    fields.Add("_properties", &StackController::_properties);
    fields.Add("_stackObjects", &StackController::_stackObjects);
}

void StackController::Awake() {
    if (!Instance) {
        Instance = this;
        _arcPoints.reserve(kArcResolution);
    } else if (Instance.Get() != this) {
        GetWorld().Destroy(GetGameObject());
    }
}

void StackController::Start() {
    // A second controller must not subscribe, or it would answer the same touches as the
    // registered one.
    if (Instance.Get() != this) return;
    Ortelune::UserInput* input = Ortelune::UserInput::Instance.Get();
    if (!input) return;
    // The handlers hold a checked handle: the input may outlive this controller across a reload.
    engine::Ref<StackController> self = this;
    input->TouchEvent.Add([self](Ortelune::TouchType touchType) {
        if (StackController* controller = self.Get()) controller->Touch(touchType);
    });
    input->MovementEvent.Add([self](Vector3 movement) {
        if (StackController* controller = self.Get()) controller->Movement(movement);
    });
}

// Steering needs all three at once: the game in play, this controller's own switch on, and the
// forward run moving. A missing game manager or runner counts as no.
bool StackController::SteeringAllowed() const {
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->GameState() != GameState::Playing || !_canMove) return false;
    const ForwardsMovement* run = ForwardsMovement::Instance.Get();
    return run && run->CanMove();
}

void StackController::Touch(Ortelune::TouchType touchType) {
    // Touch types other than press down and press up leave the flag as it is.
    if (touchType == Ortelune::TouchType::PressDown) _isTouch = true;
    else if (touchType == Ortelune::TouchType::PressUp) _isTouch = false;
}

void StackController::Movement(Vector3 movement) {
    if (!SteeringAllowed()) return;
    // Only the direction of the drag counts, not its length: (3, 0, 0) gives 1 and (3, 4, 0) gives
    // 0.6. At speed 5 and a 0.02 s step, the latter moves the lead by 0.06.
    const float n = movement.Normalized().x;
    MovementX(n * _properties.MovementSpeed * engine::DeltaTime());
}

void StackController::FixedUpdate() {
    // With the finger up the lead slot rests and the trailing slots keep closing in on it.
    if (!_isTouch && SteeringAllowed()) MovementX(0);
}

void StackController::MovementX(float movementX) {
    if (_stackObjects.empty()) return;
    engine::Transform& lead = LiveSlotAt(0).GetTransform();
    Vector3 leadPosition = lead.LocalPosition();
    leadPosition.x += movementX;
    lead.LocalPosition(leadPosition);
    // Clamped before the trailing slots read the lead's X, so they follow the position it really
    // has.
    ClampHandler::ClampLocalPosition(lead, _properties.MovementClamps);

    // The share of the gap closed in this step, held to 1 so that a long step cannot carry a slot
    // past the one ahead. A 0.02 s step at side speed 10 gives 0.4: with the lead at 1 and the
    // rest at 0, the next slots go to 0.4, 0.16 and 0.064.
    const float t = engine::mathf::Clamp01(2 * engine::DeltaTime() * _properties.SideWaySpeedOnStackItems);
    // Each slot closes in on the one before it, as that one stands after its own move.
    const engine::Transform* ahead = &lead;
    for (int i = 1; i <= LastIndex(); ++i) {
        engine::Transform& slot = LiveSlotAt(i).GetTransform();
        const float b = ahead->LocalPosition().x;
        Vector3 position = slot.LocalPosition();
        position.x = position.x + (b - position.x) * t;
        slot.LocalPosition(position);
        ahead = &slot;
    }
}

void StackController::CanMove(bool value) {
    _canMove = value;
    // Switching off also slides the slots back to the middle; switching on moves nothing.
    if (!value) MoveToZero();
}

void StackController::MoveToZero() {
    if (_moveToZero) return;
    _moveToZero = true;
    for (const engine::Ref<StackSlot>& slot : _stackObjects)
        if (StackSlot* s = slot.Get()) engine::DoLocalMoveX(s->GetTransform(), 0, kRecentreSeconds);
    _moveToZero = false;
}

bool StackController::IsFilledAt(int index) const {
    const StackSlot* slot = SlotAt(index);
    return slot && slot->IsFilled();
}

// Looks for the first filled slot followed by an empty one. With slots 0 to 3 filled and 4 empty,
// it returns the ball that is the first child of slot 3.
StackObject* StackController::TopBall() const {
    for (int i = 1; i <= LastIndex(); ++i) {
        if (IsFilledAt(i) || !IsFilledAt(i - 1)) continue;
        return LiveSlotAt(i - 1).GetTransform().GetChild(0)->GetGameObject().GetComponent<StackObject>();
    }
    return nullptr;
}

int StackController::GetIndex(StackSlot* slot) const {
    for (int i = LastIndex(); i >= 1; --i)
        if (SlotAt(i) == slot) return i;
    // Slot 0 and a slot that is not in the column both give 0, so callers cannot tell them apart.
    return 0;
}

bool StackController::IsTopSlot(StackSlot* slot) const {
    const int i = GetIndex(slot);
    // The last slot has none after it, so it is answered before slot i + 1 is asked for.
    if (i == LastIndex()) return true;
    return !IsFilledAt(i + 1);
}

void StackController::TopSlotMoveToMachine(BallIntake& machine) {
    if (StackObject* top = TopBall()) top->MoveToBuildMachine(machine);
}

// Puts the item in the lowest empty slot from 1 up; slot 0 is never filled here. When none is free
// the item is neither parented nor counted, but the scale wave still runs.
void StackController::AddItem(engine::GameObject& item) {
    for (int i = 1; i <= LastIndex(); ++i) {
        StackSlot* slot = SlotAt(i);
        if (!slot || slot->IsFilled()) continue;
        engine::Transform& itemTransform = item.GetTransform();
        // Parented before the arc is worked out, because the arc starts from the item's position
        // in the slot's space.
        itemTransform.SetParent(&slot->GetTransform(), true);
        // Local points: the hop follows the slot's sideways motion.
        DorransMath::ParabolaPoints(itemTransform.LocalPosition(), _properties.ObjectsLocalPosition, kHopHeight,
                                    kArcResolution, _arcPoints);
        engine::DoPath(itemTransform, _arcPoints, kHopSeconds, engine::PathSpace::Local);
        if (StackObject* ball = item.GetComponent<StackObject>()) {
            // Ball and slot are linked at once, not when the 0.25 s hop ends.
            ball->_mySlot = slot;
            slot->StackObject(ball);
            ball->_isControlled = true;
        }
        if (LevelTally* tally = GameManager::CurrentTally()) ++tally->collected;
        Haptic::LightImpact();
        EffectCues::BallJoined(slot->GetTransform().TransformPoint(_properties.ObjectsLocalPosition));
        Sound::Play(SoundEffect::Join);
        break;
    }
    engine::StartRoutine(*this, ScaleUpDown());
}

engine::Routine StackController::ScaleUpDown() {
    if (_haveScaleUpJob) co_return;
    co_await engine::WaitForSeconds(kScaleWaveDelay);
    _haveScaleUpJob = true;
    // The wave runs from the far end towards slot 1, skipping empty slots without a wait and
    // leaving slot 0 out.
    for (int i = LastIndex(); i >= 1; --i) {
        if (!IsFilledAt(i)) continue;
        if (StackObject* ball = LiveSlotAt(i).StackObject()) ball->SetStackObjectScale();
        co_await engine::WaitForSeconds(kScaleWaveStep);
    }
    _haveScaleUpJob = false;
}

void StackController::HitObstacle(StackSlot* slot) {
    if (_properties.RemoveSingle) {
        RemoveFurthestItem();
        return;
    }
    // Takes one ball off the far end for each filled slot down to the one hit. With slots 0 to 5
    // filled, 6 empty and slot 3 hit, the passes at 5, 4 and 3 cost three balls.
    for (int i = LastIndex(); i >= 1; --i) {
        const bool isHitSlot = SlotAt(i) == slot;
        if (!IsFilledAt(i)) continue;
        RemoveFurthestItem();
        if (isHitSlot) return;
    }
}

void StackController::HitObstacle() {
    if (_stackObjects.size() < 2) return;
    // With no slot given, the hit counts as one on slot 1, so it costs the whole column behind the
    // lead, or a single ball when RemoveSingle is set.
    HitObstacle(SlotAt(1));
}

void StackController::RemoveFurthestItem() {
    StackObject* top = TopBall();
    // The lead ball stays: it is what picks loose balls up, so without it the rest of the road could
    // never fill the column again.
    if (!top || top->IsPlayerView()) return;
    // The view shakes for a hit that costs a ball; one the lead ball takes alone costs nothing.
    EffectCues::ObstacleHit();
    EffectCues::BallKnockedOff(top->GetTransform().Position());
    top->Detach();
    Sound::Play(SoundEffect::Hit);
    RemoveItemFromSlot(top->GetGameObject());
}

void StackController::RemoveItemFromSlot(engine::GameObject& item) {
    engine::Transform& transform = item.GetTransform();
    const Vector3 start = transform.Position();
    engine::Random& random = engine::SharedRandom();
    const float d = random.Range(10.0f, 14.0f);
    const float x1 = random.Range(-6.0f, 6.0f);
    // The landing X is absolute: the ball lands anywhere across the road.
    DorransMath::ParabolaPoints(start, Vector3(x1, kLandingY, start.z + d), kFlyOffHeight, kArcResolution,
                                _arcPoints);
    // A checked handle again, since the ball may be destroyed during its second in the air; the
    // landing step is then skipped.
    engine::Ref<StackObject> ball = item.GetComponent<StackObject>();
    engine::DoPath(transform, _arcPoints, kFlyOffSeconds).OnComplete([ball] {
        StackObject* landed = ball.Get();
        if (!landed) return;
        landed->ReEnable();
        landed->GetTransform().SetParent(nullptr, true);
    });
}

void StackController::BlowAllItems() { engine::StartRoutine(*this, Blow()); }

engine::Routine StackController::Blow() {
    for (int i = LastIndex(); i >= 1; --i) {
        // Checked as the wave reaches each slot, so a ball that left during the waits is passed
        // over. With ten balls the last one goes 9 * 0.15 = 1.35 s after the first.
        if (!IsFilledAt(i)) continue;
        if (StackObject* ball = LiveSlotAt(i).StackObject()) ball->StackObjectState(StackObjectState::BlowYourSelf);
        co_await engine::WaitForSeconds(kBlowStep);
    }
}

void StackControllerData::Reflect(engine::Fields<StackControllerData>& fields) {
    fields.Add("MovementSpeed", &StackControllerData::MovementSpeed);
    fields.Add("SideWaySpeedOnStackItems", &StackControllerData::SideWaySpeedOnStackItems);
    fields.Add("MovementClamps", &StackControllerData::MovementClamps);
    fields.Add("RemoveSingle", &StackControllerData::RemoveSingle);
    fields.Add("ObjectsLocalPosition", &StackControllerData::ObjectsLocalPosition);
}
