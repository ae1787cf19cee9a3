// Lets the player pick up an object under the finger and slide it over the ground. A ray from the main
// camera through the pointer picks an object on the drag layers; while the press lasts a second ray onto
// the ground layers places it at the ground point plus an offset. Reads the input itself, independent
// of UserInput, and does nothing until CanDrag is on.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/instance_ref.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "game/input/user_drag_owner.h"

namespace Ortelune {

class DragDrop final : public engine::Component {
public:
    static constexpr const char* kBlockingTag = "HitBlock";  // ground that refuses a dragged object

    // The first live one; a later duplicate stays unregistered and keeps its object.
    static inline engine::InstanceRef<DragDrop> instance;

    bool CanDrag() const { return canDrag; }
    void CanDrag(bool value) { canDrag = value; }
    int DragMask() const { return dragMask; }
    void DragMask(int value) { dragMask = value; }
    int GroundMask() const { return groundMask; }
    void GroundMask(int value) { groundMask = value; }
    engine::Vector3 DragPositionOffset() const { return dragPositionOffset; }
    void DragPositionOffset(engine::Vector3 value) { dragPositionOffset = value; }
    engine::GameObject* SelectedObj() const { return selectedObj.Get(); }
    void SelectedObj(engine::GameObject* value) { selectedObj = value; }

    static void Reflect(engine::Fields<DragDrop>& fields);

protected:
    void Awake() override;
    void Update() override;

private:
    // What a pick-up hit selects; also finds the hit's owner.
    engine::GameObject* Select(const engine::RaycastHit& hit);
    // Pick-up, follow and release feedback, along the ray from the main camera through the pointer.
    void DragStep(const engine::Ray& ray, const engine::InputState& input);
    void LetGoWithoutCamera();
    // The release: no selection, not dragging, and the owner told.
    void EndDrag();
    // DragStarted while dragging, else DragEnded and the owner is let go.
    void SendDragNotification();
    // Puts the selection where `ray` meets the ground (the same ray as the pick-up's, as the pointer is).
    void Place(const engine::Ray& ray);

    bool isDragging = false;
    bool canDrag = false;
    int dragMask = 1 << 11;
    int groundMask = (1 << 8) | (1 << 11);  // the drag layer too: objects can be stacked
    engine::Vector3 dragPositionOffset{0, 0.25f, 0};
    engine::Ref<engine::GameObject> selectedObj;  // a destroyed one reads as none
    engine::Ref<UserDragOwner> selectedObjOwner;
    bool isPressing = false;

    bool _cameraMissingReported = false;  // the error is said once, until a camera is back
};

}  // namespace Ortelune
