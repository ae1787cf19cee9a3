/*
 * Turns the finale bar's fill into a place to land. Awake registers the row and dresses its slots;
 * later TakeTargetPos picks a slot through SlotIndexFor, stores the index for LandingSlotIndex,
 * lights the slots before it and returns the landing point. The order of the slot list is what
 * ties a fill to a slot and a label to its multiplier.
 */
#include "game/endgame/end_game_area.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/fields.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/util/registered.h"

void EndGameArea::Reflect(engine::Fields<EndGameArea>& fields) {
    fields.Add("_properties", &EndGameArea::_properties);
}

void EndGameArea::Awake() {
    if (!Instance) {
        Instance = this;
        Registered<FinaleLanding>::Set(*this);
    } else if (Instance.Get() != this) {
        GetWorld().Destroy(GetGameObject());
    }
    SetViews();
}

std::string EndGameArea::SlotLabel(int index) { return std::to_string(SlotMultiplier(index)) + "X"; }

// With 10 slots a fill of 0.37 scales to 3.7 and gives index 3. A fill of 1 scales to 10, one past
// the end, so the result is capped at 9.
int EndGameArea::SlotIndexFor(float fillValue, int slotCount) {
    if (slotCount <= 0) return -1;
    const float t = std::clamp(fillValue, 0.0f, 1.0f);
    const float scaled = t * static_cast<float>(slotCount);  // single precision, as the bar holds it
    return std::min(static_cast<int>(scaled), slotCount - 1);
}

// An empty palette is a scene mistake; the slots then still get their labels.
void EndGameArea::SetViews() {
    const std::vector<engine::Material>& palette = _properties.SlotMaterials;
    std::size_t material = 0;
    for (std::size_t k = 0; k < _properties.EndGameSlots.size(); ++k) {
        EndGameSlot* slot = _properties.EndGameSlots[k].Get();
        const std::string label = SlotLabel(static_cast<int>(k));
        if (slot && palette.empty()) slot->SetText(label);
        else if (slot) slot->SetView(palette[material], label);
        // The palette wraps after its last entry: three materials over five slots go 0, 1, 2, 0,
        // 1. An empty list entry still uses up its colour and its label number.
        if (!palette.empty()) material = material + 1 > palette.size() - 1 ? 0 : material + 1;
    }
}

engine::Vector3 EndGameArea::TakeTargetPos(float fillValue) {
    const int count = static_cast<int>(_properties.EndGameSlots.size());
    const int index = SlotIndexFor(fillValue, count);
    // Stored before the early return, so a row without slots leaves -1 here.
    _landingSlotIndex = index;
    if (engine::Trace::Enabled() && index >= 0)
        engine::Trace::Event("landing_slot").Field("index", index).Field("label", SlotLabel(index));
    if (index < 0) return GetTransform().Position();

    for (int i = 0; i < index; ++i)
        if (EndGameSlot* passed = _properties.EndGameSlots[static_cast<std::size_t>(i)].Get()) passed->PlayParticle();
    const EndGameSlot* landing = _properties.EndGameSlots[static_cast<std::size_t>(index)].Get();
    return landing ? landing->TargetPos() : GetTransform().Position();
}

void EndGameAreaData::Reflect(engine::Fields<EndGameAreaData>& fields) {
    fields.Add("SlotMaterials", &EndGameAreaData::SlotMaterials);
    fields.Add("EndGameSlots", &EndGameAreaData::EndGameSlots);
}
