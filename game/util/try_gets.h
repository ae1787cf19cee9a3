// Upward component lookup: the object itself first, then each parent up to the root.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

class TryGets {
public:
    template <typename T>
    static bool TryGetComponentFromParent(const engine::Transform& t, T*& comp) {
        comp = t.GetGameObject().template GetComponentInParent<T>();
        return comp != nullptr;
    }
};
