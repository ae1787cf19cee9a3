// A basketball the runner can carry. One component serves the ball in every phase: loose on the road,
// in a stack slot, flying ahead after a knock, inside the vacuum machine, on the band, and at its end
// as a rack ball or blown up. The ball detects its own contacts and decides, by its phase and the other
// collider's tag, whom to call.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/runner/ball_receivers.h"
#include "game/runner/stack_object_data.h"
#include "game/runner/stack_object_state.h"

class StackController;
class StackSlot;

class StackObject final : public engine::Component {
public:
    // Storing InBand fires "OnBand"; storing BlowYourSelf blows the ball up. Other values only store.
    void StackObjectState(::StackObjectState value);
    ::StackObjectState StackObjectState() const { return _propeties.StackObjectState; }

    void Slot(StackSlot* value);
    StackSlot* MySlot() const;
    bool IsControlled() const { return _isControlled; }
    void IsControlled(bool value) { _isControlled = value; }
    bool IsPlayerView() const { return _isPlayerView; }
    const StackObjectData& Propeties() const { return _propeties; }

    // Leaves the stack after a knock: untagged, collider off, tweens stopped, scale 1, unlinked, unparented.
    void Detach();
    // Collectable again after landing; `_isControlled` is left as it is.
    void ReEnable();
    // One swell-and-shrink pulse of the scale wave.
    void SetStackObjectScale();
    // Leaves the slot and hands the ball to the machine's intake.
    void MoveToBuildMachine(BallIntake& machine);

    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::Fields<StackObject>& fields);

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    friend class StackController;  // writes the slot link and the control flag while stacking

    void BlowYourSelf();
    // A band ball turns into a rack ball; this one goes inactive.
    void MoveToBasketHolder(BallRack& holder);
    // The slot link and the slot's ball link, when set.
    void ClearSlotLink();

    StackObjectData _propeties;
    engine::Ref<StackSlot> _mySlot;
    bool _isControlled = false;
    bool _isPlayerView = false;
};
