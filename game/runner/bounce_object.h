// Swings a prop along a direction of its parent's space on a sine wave around where it was placed.
// Each prop draws its own phase from 0 to 1 second, so a row of equal props does not move in step.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

class BounceObject final : public engine::Component {
public:
    bool Move = true;
    engine::Vector3 MoveVector{0, 1, 0};
    float MoveRange = 2;     // amplitude along MoveVector, local units
    float MoveSpeed = 0.5f;  // radians per second
    engine::Ref<BounceObject> bounceObject;  // whose transform is moved; this one, from Start on
    engine::Vector3 startPosition;           // centre of the swing
    float startOffset = 0;                   // phase, seconds

    static void Reflect(engine::Fields<BounceObject>& fields);

protected:
    void Start() override;
    void Update() override;

private:
    // Draws the phase at once, then switches on a prop that the scene left still after that delay.
    engine::Routine delayedStart();
};
