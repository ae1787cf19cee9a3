#include "game/runner/bounce_object.h"

#include <cmath>

#include "engine/core/world.h"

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
    moved->GetTransform().LocalPosition(startPosition + MoveVector * (MoveRange * std::sin((t + startOffset) * MoveSpeed)));
}
