// Marks an object (and everything under it) as draggable by DragDrop, says what a drag moves, and tells
// code and the scene when a drag starts, moves and ends.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"
#include "game/input/scene_event.h"

class UserDragOwner final : public engine::Component {
public:
    // Code-level callbacks, skipped while empty.
    engine::Event<> EventDragStarted;
    engine::Event<> EventDragEnded;
    engine::Event<engine::Vector3> EventDragUpdate;  // the drag target, when the drag only reports

    // The code callback first, then the scene's calls.
    void DragStarted();
    void DragUpdated(engine::Vector3 position);
    void DragEnded();

    // True: the drag target is only reported through EventDragUpdate; nothing moves.
    bool DragAsEvent() const { return dragAsEvent; }
    // True: this object is dragged, whichever of its parts was touched.
    bool DragThis() const { return dragThis; }

    static void Reflect(engine::Fields<UserDragOwner>& fields);

private:
    bool dragAsEvent = false;
    bool dragThis = false;
    SceneEvent dragStartedSceneEvent;
    SceneEvent dragEndedSceneEvent;
};
