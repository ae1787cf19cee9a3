// One place of the holder rack. A place counts as filled by parenting alone: it holds a ball from the
// moment the ball is parented to it (its arrival flight may still be running) until someone re-parents it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"

class BasketHolderSlot final : public engine::Component {
public:
    bool IsFilled() const { return GetTransform().ChildCount() > 0; }
    // The ball of this place (its first child), or nullptr when the place is empty.
    engine::GameObject* ChildObject() const;

    static void Reflect(engine::Fields<BasketHolderSlot>& /*fields*/) {}
};
