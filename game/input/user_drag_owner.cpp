/*
 * Passes the start, moves and end of a drag on to subscribers in code and to calls bound in the
 * scene. Moves reach code only, through EventDragUpdate; the two scene lists cover start and end.
 */
#include "game/input/user_drag_owner.h"

#include "engine/core/fields.h"

void UserDragOwner::Reflect(engine::Fields<UserDragOwner>& fields) {
    fields.Add("dragAsEvent", &UserDragOwner::dragAsEvent);
    fields.Add("dragThis", &UserDragOwner::dragThis);
    fields.Add("dragStartedSceneEvent", &UserDragOwner::dragStartedSceneEvent);
    fields.Add("dragEndedSceneEvent", &UserDragOwner::dragEndedSceneEvent);
}

void UserDragOwner::DragStarted() {
    EventDragStarted.Invoke();
    dragStartedSceneEvent.Invoke();
}

void UserDragOwner::DragUpdated(engine::Vector3 position) { EventDragUpdate.Invoke(position); }

void UserDragOwner::DragEnded() {
    EventDragEnded.Invoke();
    dragEndedSceneEvent.Invoke();
}
