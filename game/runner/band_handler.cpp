/*
 * Registers the band, reserves child slots for the stack's balls if the stack controller is
 * already registered, and picks random points across the band's width.
 */
#include "game/runner/band_handler.h"

#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/runner/stack_controller.h"

void BandHandler::Reflect(engine::Fields<BandHandler>& fields) {
    fields.Add("_targetTransforms", &BandHandler::_targetTransforms);
}

void BandHandler::Awake() {
    if (!Instance) {
        Instance = this;
        // Balls laid on the band stay its children, inactive once they reach the rack.
        if (const StackController* stack = StackController::Instance.Get())
            GetTransform().ReserveChildren(static_cast<std::size_t>(GetTransform().ChildCount()) + stack->BallCapacity());
    } else if (Instance.Get() != this) {
        GetWorld().Destroy(GetGameObject());
    }
}

float BandHandler::GetRandomXPoint() {
    // Drawn before the targets are checked, so the shared random sequence advances by one draw
    // even when the band's own X is returned.
    const float r = engine::mathf::Clamp01(engine::SharedRandom().Range(0.0f, 1.0f));
    const engine::Transform* first = _targetTransforms.size() >= 2 ? _targetTransforms[0].Get() : nullptr;
    const engine::Transform* second = _targetTransforms.size() >= 2 ? _targetTransforms[1].Get() : nullptr;
    if (!first || !second) return GetTransform().Position().x;
    const float x0 = first->Position().x;
    const float x1 = second->Position().x;
    // With edges at 2 and -2, a draw of 0.25 gives 2 + (-4 * 0.25) = 1.
    return x0 + (x1 - x0) * r;
}
