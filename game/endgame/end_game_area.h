// The row of landing slots past the finale trigger. At creation it labels the slots 2X, 4X, 6X, ... in
// list order and colours them from the palette in turn; at the jump it turns the finale bar's fill into
// the landing slot, lights the slots flown over and gives the landing point. The landing slot's
// multiplier scales the level's score (LevelTally). The first live row registers; a later one removes
// its own object (and labels its slots all the same).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/instance_ref.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/endgame/end_game_area_data.h"
#include "game/endgame/end_game_slot.h"
#include "game/flow/finale_view.h"
#include "game/flow/level_tally.h"

class EndGameArea final : public engine::Component, public FinaleLanding {
public:
    static inline engine::InstanceRef<EndGameArea> Instance;

    // The fill (clamped to 0..1) times the slot count, truncated, picks the slot; a full bar takes the
    // last one. Every slot before it lights its effect. A row without slots gives its own position.
    engine::Vector3 TakeTargetPos(float fillValue);
    // The slot the last TakeTargetPos chose, -1 before any.
    int LandingSlotIndex() const override { return _landingSlotIndex; }
    int SlotCount() const override { return static_cast<int>(_properties.EndGameSlots.size()); }

    // 2 for index 0, then 2 more per slot: what the slot's label reads and what a landing there scores.
    static int SlotMultiplier(int index) { return LevelTally::SlotMultiplier(index); }
    // "2X" for index 0, then 2 more per slot.
    static std::string SlotLabel(int index);
    // The slot TakeTargetPos picks for `fillValue` among `slotCount` slots; -1 when there are none.
    static int SlotIndexFor(float fillValue, int slotCount);

    const EndGameAreaData& Properties() const { return _properties; }

    static void Reflect(engine::Fields<EndGameArea>& fields);

protected:
    void Awake() override;

private:
    void SetViews();

    EndGameAreaData _properties;
    int _landingSlotIndex = -1;
};
