// Owns the carried column of balls: a fixed list of slots, index 0 the lead slot the finger drives,
// 1 and up the ball slots, filled from the lowest free index. It steers the column, lets the trailing
// slots follow with a lag, takes in picked-up balls with a hop and a scale wave, knocks balls off and
// throws them ahead, picks the ball for the vacuum machine and blows the rest when the machine
// collapses. The balls report their own contacts; the controller never looks for them.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_ref.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "game/input/user_input.h"
#include "game/runner/stack_controller_data.h"
#include "game/runner/stack_slot.h"

class BallIntake;
class StackObject;

class StackController final : public engine::Component {
public:
    // The first live one; a later one destroys its own object.
    static inline engine::InstanceRef<StackController> Instance;

    // Writing false also recentres the column.
    void CanMove(bool value);
    bool CanMove() const { return _canMove; }

    // A loose ball joins the first free ball slot; the scale wave runs in every case.
    void AddItem(engine::GameObject& item);
    // A ball in `slot` touched an obstacle.
    void HitObstacle(StackSlot* slot);
    // The runner stands in oil: as a contact on slot 1.
    void HitObstacle();
    void BlowAllItems();
    // Blows the balls of slots last..1 one by one, 0.15 s apart; the lead slot is left alone.
    engine::Routine Blow();

    void Touch(Ortelune::TouchType touchType);
    // Runs each frame while a press is held; only the direction's X share counts, not the drag's size.
    void Movement(engine::Vector3 movement);

    // True when `slot` is the last slot or the next one is empty.
    bool IsTopSlot(StackSlot* slot) const;
    // The top ball, if any, goes to the machine.
    void TopSlotMoveToMachine(BallIntake& machine);

    const std::vector<engine::Ref<StackSlot>>& StackObjects() const { return _stackObjects; }
    // The most balls the column carries at once, the lead slot's included. The machine takes balls only
    // from the column, so this is what the band and the rack must make room for in a level.
    std::size_t BallCapacity() const { return _stackObjects.size(); }
    const StackControllerData& Properties() const { return _properties; }

    static void Reflect(engine::Fields<StackController>& fields);

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    bool SteeringAllowed() const;
    int LastIndex() const { return static_cast<int>(_stackObjects.size()) - 1; }
    // The slot at `index`, or nullptr when its object is gone.
    StackSlot* SlotAt(int index) const { return _stackObjects[static_cast<std::size_t>(index)].Get(); }
    // The slot at `index` where the column cannot do without it: a gone slot stops debug builds here.
    StackSlot& LiveSlotAt(int index) const { return *_stackObjects[static_cast<std::size_t>(index)]; }
    bool IsFilledAt(int index) const;
    // The ball of the lowest filled slot whose next slot is empty; nullptr when there is none.
    StackObject* TopBall() const;
    int GetIndex(StackSlot* slot) const;

    void MovementX(float movementX);
    void MoveToZero();
    void RemoveFurthestItem();
    void RemoveItemFromSlot(engine::GameObject& item);
    engine::Routine ScaleUpDown();

    StackControllerData _properties;
    std::vector<engine::Ref<StackSlot>> _stackObjects;
    bool _canMove = true;
    bool _isTouch = false;
    bool _haveScaleUpJob = false;
    bool _moveToZero = false;
    std::vector<engine::Vector3> _arcPoints;  // reused for every hop and fly-off
};
