#include "game/input/user_drag_owner.h"

void UserDragOwner::DragStarted() {
    EventDragStarted.Invoke();
    dragStartedSceneEvent.Invoke();
}

void UserDragOwner::DragUpdated(engine::Vector3 position) { EventDragUpdate.Invoke(position); }

void UserDragOwner::DragEnded() {
    EventDragEnded.Invoke();
    dragEndedSceneEvent.Invoke();
}
