// Carries the runner forward along world +Z at a constant speed while the level is being played, and
// switches the character between its run and idle animations when the run stops or resumes.
// The first live one registers; a later one removes its own scene object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"

class ForwardsMovement final : public engine::Component {
public:
    static inline engine::InstanceRef<ForwardsMovement> Instance;

    bool CanMove() const { return _canMove; }
    // True plays the run animation and shows the hand ball; false plays idle and leaves the ball alone.
    void CanMove(bool value);
    // For the character's own animation events, which must not restart an animation.
    void OnlySetCanMove(bool value) { _canMove = value; }
    float ForwardsMovementSpeed() const { return _forwardsMovementSpeed; }

    static void Reflect(engine::Fields<ForwardsMovement>& fields);

protected:
    void Awake() override;
    // Moved in the physics step so that the distance covered does not depend on the frame rate.
    void FixedUpdate() override;

private:
    float _forwardsMovementSpeed = 6;  // world units per second
    bool _canMove = true;
};
