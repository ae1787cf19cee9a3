/*
 * Start records the placed position as the centre and launches the routine that draws the phase;
 * Update then sets the position from the level's clock.
 */
#include "game/runner/bounce_object.h"

#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

void BounceObject::Reflect(engine::Fields<BounceObject>& fields) {
    fields.Add("Move", &BounceObject::Move);
    fields.Add("MoveVector", &BounceObject::MoveVector);
    fields.Add("MoveRange", &BounceObject::MoveRange);
    fields.Add("MoveSpeed", &BounceObject::MoveSpeed);
    fields.Add("bounceObject", &BounceObject::bounceObject);
    fields.Add("startPosition", &BounceObject::startPosition);
    fields.Add("startOffset", &BounceObject::startOffset);
}

void BounceObject::Start() {
    bounceObject = this;
    startPosition = GetTransform().LocalPosition();
    engine::StartRoutine(*this, delayedStart());
}

engine::Routine BounceObject::delayedStart() {
    startOffset = engine::SharedRandom().Range(0.0f, 1.0f);
    co_await engine::WaitForSeconds(startOffset);
    Move = true;
}

void BounceObject::Update() {
    if (!Move) return;
    BounceObject* moved = bounceObject.Get();
    if (!moved) return;
    const float t = engine::TimeSinceLevelLoad();
    // Worked out afresh from the centre each frame, so no error builds up. At speed 0.5 and range
    // 2, a time plus phase of 3.14 s gives sin(1.57) = 1, the full 2 units.
    moved->GetTransform().LocalPosition(startPosition + MoveVector * (MoveRange * std::sin((t + startOffset) * MoveSpeed)));
}
