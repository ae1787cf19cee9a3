/*
 * Looks the ball up among the transform's children at each call, keeping no pointer.
 */
#include "game/basket/basket_holder_slot.h"

#include "engine/core/transform.h"

engine::GameObject* BasketHolderSlot::ChildObject() const {
    const engine::Transform& place = GetTransform();
    return place.ChildCount() > 0 ? &place.GetChild(0)->GetGameObject() : nullptr;
}
