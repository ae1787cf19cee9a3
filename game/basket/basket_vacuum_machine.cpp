/*
 * Carries each ball through two chained path tweens, the intake and then the throw, and parents it
 * to the band at the end. TakeBallObject opens a record, and the callbacks carry only its index,
 * first to IntakeDone and then to ArcDone, which frees it. They hold the machine by Ref, so
 * nothing runs on a destroyed machine. The two point vectors are shared by all takes and refilled
 * just before each path starts.
 */
#include "game/basket/basket_vacuum_machine.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "game/runner/band_handler.h"
#include "game/runner/stack_controller.h"
#include "game/runner/stack_object.h"
#include "game/util/dorrans_math.h"

namespace {

// The landing point sits at a fixed world height, this far past the outlet along the road.
constexpr float kLandingY = 1.15f;
constexpr float kLandingAhead = 10;
constexpr float kThrowHeight = 10;
constexpr int kThrowArcResolution = 100;
constexpr float kIntakeSeconds = 0.35f;
constexpr float kThrowSeconds = 0.55f;
constexpr float kCollapseSeconds = 0.5f;

}  // namespace

void BasketVacuumMachine::Reflect(engine::Fields<BasketVacuumMachine>& fields) {
    fields.Add("_getItemTransforms", &BasketVacuumMachine::_getItemTransforms);
    fields.Add("_particleObject", &BasketVacuumMachine::_particleObject);
}

void BasketVacuumMachine::Awake() {
    _myAnimator = GetComponent<engine::Animator>();
    // Room for every ball the column can hand over at once.
    if (const StackController* stack = StackController::Instance.Get()) _takes.reserve(stack->BallCapacity());
    _intakePath.reserve(_getItemTransforms.size());
    _arcPoints.reserve(kThrowArcResolution);
    if (_getItemTransforms.size() <= kOutletIndex)
        engine::LogError("BasketVacuumMachine on " + GetGameObject().Path() + ": _getItemTransforms has " +
                         std::to_string(_getItemTransforms.size()) + " entries; it needs at least 4 (the fourth is the outlet)");
}

// A record whose ball was destroyed may still be marked in use; it is left out here, just as
// OpenRecord treats it as free.
int BasketVacuumMachine::TakesInFlight() const {
    int count = 0;
    for (const TakeRecord& take : _takes) count += take.inUse && take.stackObject ? 1 : 0;
    return count;
}

std::uint32_t BasketVacuumMachine::OpenRecord(engine::Ref<StackObject> stackObject) {
    // A record whose ball was destroyed mid-flight lost its tween with the ball, so it is free again.
    std::size_t index = 0;
    while (index < _takes.size() && _takes[index].inUse && _takes[index].stackObject) ++index;
    // The list grows only when no record is free. With records 0 and 1 in flight and 2 landed, 2
    // is reused; with all three in flight, 3 is added. Growing can move the records in memory,
    // which is why callers keep the index and not a reference.
    if (index == _takes.size()) _takes.emplace_back();
    TakeRecord& take = _takes[index];
    take.stackObject = stackObject;
    take.inUse = true;
    return static_cast<std::uint32_t>(index);
}

void BasketVacuumMachine::TakeBallObject(engine::Ref<StackObject> stackObject) {
    StackObject* ball = stackObject.Get();
    if (!ball || _getItemTransforms.size() <= kOutletIndex) return;  // reported when the machine woke
    const std::uint32_t record = OpenRecord(stackObject);

    engine::Transform& ballTransform = ball->GetTransform();
    ball->GetGameObject().Tag("Untagged");  // no longer collectable, and never tagged back here
    ball->StackObjectState(StackObjectState::MoveToBand);
    ballTransform.SetParent(nullptr, true);

    engine::Transform* outlet = _getItemTransforms[kOutletIndex].Get();
    const float outletZ = outlet ? outlet->Position().z : 0;
    BandHandler* band = BandHandler::Instance.Get();
    const float landingX = band ? band->GetRandomXPoint() : 0;
    if (engine::Animator* animator = _myAnimator.Get()) animator->SetTrigger("TakeBall");
    _takes[record].throwStart = outlet ? outlet->Position() : ballTransform.Position();
    // An outlet at z 40 gives a landing at z 50. An unset outlet counts as z 0, so the ball lands
    // at z 10 and its throw starts from where the ball is now.
    _takes[record].landing = {landingX, kLandingY, outletZ + kLandingAhead};

    _intakePath.clear();
    // Unset waypoints are left out, so the path can have fewer points than the list has entries.
    for (const engine::Ref<engine::Transform>& waypoint : _getItemTransforms)
        if (const engine::Transform* point = waypoint.Get()) _intakePath.push_back(point->Position());
    engine::Ref<BasketVacuumMachine> self = this;
    engine::DoPath(ballTransform, _intakePath, kIntakeSeconds).OnComplete([self, record] {
        if (BasketVacuumMachine* machine = self.Get()) machine->IntakeDone(record);
    });
}

void BasketVacuumMachine::IntakeDone(std::uint32_t record) {
    TakeRecord& take = _takes[record];
    StackObject* ball = take.stackObject.Get();
    // With the ball gone there is no throw and ArcDone will not follow, so the record has to be
    // freed here.
    if (!ball) {
        take.inUse = false;
        return;
    }
    // Drawn only now, from the ends kept in the record: other takes may have refilled the shared
    // vector while this ball was in the intake.
    Ortelune::DorransMath::ParabolaPoints(take.throwStart, take.landing, kThrowHeight, kThrowArcResolution, _arcPoints);
    engine::Ref<BasketVacuumMachine> self = this;
    engine::DoPath(ball->GetTransform(), _arcPoints, kThrowSeconds).OnComplete([self, record] {
        if (BasketVacuumMachine* machine = self.Get()) machine->ArcDone(record);
    });
}

void BasketVacuumMachine::ArcDone(std::uint32_t record) {
    TakeRecord& take = _takes[record];
    // Freed before the checks below, so the record can be reused even if the ball is gone.
    take.inUse = false;
    StackObject* ball = take.stackObject.Get();
    take.stackObject.Reset();
    if (!ball) return;
    if (BandHandler* band = BandHandler::Instance.Get()) ball->GetTransform().SetParent(&band->GetTransform(), true);
    ball->StackObjectState(StackObjectState::InBand);
}

void BasketVacuumMachine::BlowYourSelf() {
    if (engine::GameObject* effect = _particleObject.Get()) effect->SetActive(false);
    if (engine::Animator* animator = GetComponent<engine::Animator>()) animator->Enabled(false);
    engine::DoScale(GetTransform(), engine::Vector3::Zero(), kCollapseSeconds);
    // The routine is started on the stack controller, not on this collapsing machine.
    if (StackController* stack = StackController::Instance.Get()) engine::StartRoutine(*stack, stack->Blow());
}
