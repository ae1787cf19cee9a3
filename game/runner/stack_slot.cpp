#include "game/runner/stack_slot.h"

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "game/runner/stack_object.h"

::StackObject* StackSlot::StackObject() const { return _stackObject.Get(); }

void StackSlot::StackObject(::StackObject* value) { _stackObject = value; }

// A slot holds one ball: room for it now rather than when the first one hops in.
void StackSlot::Awake() { GetTransform().ReserveChildren(1); }

bool StackSlot::IsFilled() const { return GetTransform().ChildCount() > 0; }

void StackSlot::Reflect(engine::Fields<StackSlot>& fields) { fields.Add("_stackObject", &StackSlot::_stackObject); }
