// The stack's tuning, set in the scene.
#pragma once

#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"
#include "game/util/clamp_val.h"

struct StackControllerData {
    float MovementSpeed = 0;             // sideways speed of the lead slot, units per second
    float SideWaySpeedOnStackItems = 0;  // follow rate of the trailing slots
    VectorClamp MovementClamps;          // bounds of the lead slot's local position
    bool RemoveSingle = false;           // an obstacle costs one ball, else every ball from the hit slot up
    engine::Vector3 ObjectsLocalPosition{0, 3, 0};  // a ball's place inside its slot

    static void Reflect(engine::Fields<StackControllerData>& fields);
};
