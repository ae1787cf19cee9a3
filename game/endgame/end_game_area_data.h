// The finale's slot row as the scene sets it: the palette used in turn and the slots from the nearest
// (lowest multiplier) to the farthest.
#pragma once

#include <vector>

#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"
#include "engine/graphics/graphics.h"

class EndGameSlot;

struct EndGameAreaData {
    std::vector<engine::Material> SlotMaterials;
    std::vector<engine::Ref<EndGameSlot>> EndGameSlots;

    static void Reflect(engine::Fields<EndGameAreaData>& fields);
};
