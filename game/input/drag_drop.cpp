#include "game/input/drag_drop.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/input/touch_rules.h"
#include "game/services/haptic.h"
#include "game/util/try_gets.h"

namespace Ortelune {
namespace {

engine::Ray PointerRay(const engine::Camera& camera, const engine::InputState& input) {
    return camera.ScreenPointToRay({input.pointerPosition.x, input.pointerPosition.y, 0});
}

}  // namespace

void DragDrop::Awake() {
    if (!instance) instance = this;
}

void DragDrop::Update() {
    const engine::InputState& input = GetWorld().Input();
    if (canDrag) {
        if (const engine::Camera* camera = engine::Camera::Main(GetWorld())) {
            _cameraMissingReported = false;
            DragStep(PointerRay(*camera, input), input);
        } else {
            LetGoWithoutCamera();
        }
    }

    // Runs with dragging switched off too, so that a drag cut short still ends.
    if (input.pointerUp || (TouchesLifted(input) && isPressing)) EndDrag();
}

void DragDrop::DragStep(const engine::Ray& ray, const engine::InputState& input) {
    if (!selectedObj && (input.pointerDown || input.pointerHeld || AnyTouch(input))) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(ray, hit, engine::Physics::kInfinity, dragMask) && !isDragging) {
            isPressing = true;
            Haptic::MediumImpact();
            isDragging = true;
            selectedObj = Select(hit);
            SendDragNotification();
            Place(ray);
        }
    }
    // Also in the pick-up frame, which therefore places twice.
    if (selectedObj && (input.pointerHeld || AnyTouch(input))) {
        isPressing = true;
        isDragging = true;
        Place(ray);
    }
    if ((input.pointerUp || TouchesLifted(input)) && isDragging) Haptic::MediumImpact();
}

// Nothing can be picked up or placed without a camera to cast from, so a drag in progress ends here
// rather than hanging on until a camera comes back. Said once per absence, not every frame.
void DragDrop::LetGoWithoutCamera() {
    if (!_cameraMissingReported) {
        engine::LogError("DragDrop: the scene has no main camera to cast from; the drag is let go");
        _cameraMissingReported = true;
    }
    if (isDragging || isPressing || selectedObj || selectedObjOwner) EndDrag();
}

void DragDrop::EndDrag() {
    isPressing = false;
    selectedObj.Reset();
    isDragging = false;
    SendDragNotification();
}

// A collider without a parent is selected as itself, like any other.
engine::GameObject* DragDrop::Select(const engine::RaycastHit& hit) {
    selectedObjOwner.Reset();
    UserDragOwner* owner = nullptr;
    TryGets::TryGetComponentFromParent(*hit.transform, owner);
    selectedObjOwner = owner;
    if (owner && owner->DragThis()) return &owner->GetGameObject();
    return &hit.collider->GetGameObject();
}

void DragDrop::SendDragNotification() {
    UserDragOwner* owner = selectedObjOwner.Get();
    if (isDragging) {
        if (owner) owner->DragStarted();
        return;
    }
    if (owner) owner->DragEnded();
    selectedObjOwner.Reset();
}

void DragDrop::Place(const engine::Ray& ray) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, engine::Physics::kInfinity, groundMask)) return;
    if (hit.collider->GetGameObject().CompareTag(kBlockingTag)) return;

    const engine::Vector3 target = hit.point + dragPositionOffset;
    UserDragOwner* owner = selectedObjOwner.Get();
    if (owner && owner->DragAsEvent()) {
        owner->EventDragUpdate.Invoke(target);
        return;
    }
    if (engine::GameObject* selected = selectedObj.Get()) selected->GetTransform().Position(target);
}

}  // namespace Ortelune
