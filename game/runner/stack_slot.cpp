#include "game/runner/stack_slot.h"

#include "engine/core/transform.h"
#include "game/runner/stack_object.h"

::StackObject* StackSlot::StackObject() const { return _stackObject.Get(); }

void StackSlot::StackObject(::StackObject* value) { _stackObject = value; }

bool StackSlot::IsFilled() const { return GetTransform().ChildCount() > 0; }

void StackSlot::Reflect(engine::Fields<StackSlot>& fields) { fields.Add("_stackObject", &StackSlot::_stackObject); }
