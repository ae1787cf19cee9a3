/*
 * Checks a row of finale slots: how slots are labelled and coloured at creation, and how a fill
 * value is turned into the slot to land on. EndgameWorld builds a row with the wanted number of
 * slots and palette colours, and the helpers in SlotRow read labels, colours and effects back by
 * object path. Asking the row for a target also lights effects and writes a trace event, so the
 * landing tests check all three results of one call. The last tests cover a second row in the same
 * world and a row with no slots.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/endgame/end_game_area.h"
#include "game/endgame/end_game_slot.h"
#include "tests/game/endgame/endgame_world.h"

namespace endgame_test {
namespace {

class SlotRow : public EndgameWorld {
protected:
    std::string Label(int k) const { return Get<engine::Text3D>(SlotPath(k) + "/Label").Value(); }
    // The palette entry a slot part shows, by the red channel the palette encodes it in; -1 for white.
    int PaletteEntry(int k, const char* part) const {
        const engine::Color c = Get<engine::MeshRenderer>(SlotPath(k) + "/" + part).GetMaterial().color;
        // Has to come before the decoding below, which would turn the full red of white into entry
        // 9.
        if (c.r == 1 && c.g == 1) return -1;
        // Entry n has red (n + 1) / 10. Adding 0.5 before the cast rounds to the nearest whole
        // number, so red 0.2 gives 2.5, then 2, then entry 1, even if the float is slightly off.
        return static_cast<int>(c.r * 10 + 0.5f) - 1;
    }
    bool EffectOn(int k) const { return Object(SlotPath(k) + "/Effect").ActiveSelf(); }
    static std::string SlotPath(int k) { return "Slots/Slot" + std::to_string(k); }
};

// Both lists need at least `slots` elements, because the test indexes them without a bounds check.
struct ViewCase {
    int slots;
    int palette;
    std::vector<std::string> labels;
    std::vector<int> entries;  // palette entry per slot, -1 for untouched
};

std::ostream& operator<<(std::ostream& out, const ViewCase& c) {
    return out << c.slots << " slots, " << c.palette << " colours";
}

class SlotViews : public SlotRow, public ::testing::WithParamInterface<ViewCase> {};

// Slot k is labelled 2 * (k + 1) and takes colour k modulo the palette size. In the row of six
// with three colours, slot 4 shows "10X" and entry 1.
TEST_P(SlotViews, LabelsCountUpByTwoAndColoursTakeThePaletteInTurn) {
    const ViewCase& c = GetParam();
    Load({.slots = c.slots, .palette = c.palette});  // labelled at creation, before any frame
    for (int k = 0; k < c.slots; ++k) {
        EXPECT_EQ(Label(k), c.labels[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(PaletteEntry(k, "Base"), c.entries[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(PaletteEntry(k, "Rim"), c.entries[static_cast<std::size_t>(k)]) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SlotViews,
    ::testing::Values(ViewCase{3, 2, {"2X", "4X", "6X"}, {0, 1, 0}},
                      ViewCase{1, 3, {"2X"}, {0}},
                      ViewCase{6, 3, {"2X", "4X", "6X", "8X", "10X", "12X"}, {0, 1, 2, 0, 1, 2}},
                      ViewCase{4, 1, {"2X", "4X", "6X", "8X"}, {0, 0, 0, 0}},
                      ViewCase{2, 0, {"2X", "4X"}, {-1, -1}}));  // no palette: labels only

struct LandingCase {
    int slots;
    float fill;
    int landing;
};

std::ostream& operator<<(std::ostream& out, const LandingCase& c) {
    return out << c.slots << " slots, fill " << c.fill;
}

class Landing : public SlotRow, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(Landing, FillPicksTheSlotAndLightsTheOnesBeforeIt) {
    const LandingCase& c = GetParam();
    Load({.slots = c.slots});
    EventLog log;

    EXPECT_EQ(EndGameArea::Instance->TakeTargetPos(c.fill), SlotTarget(c.landing));
    // The landing slot itself stays dark; with landing 0 no effect is lit at all.
    for (int k = 0; k < c.slots; ++k) EXPECT_EQ(EffectOn(k), k < c.landing) << k;
    EXPECT_EQ(log.Take({"landing_slot"}),
              (std::vector<std::string>{"landing_slot " + std::to_string(c.landing) + " " + Label(c.landing)}));
}

// The fills sit on and just below slot borders, such as 0.19 and 0.2 for five slots, and also
// outside 0..1, where the first or last slot is expected.
INSTANTIATE_TEST_SUITE_P(Fills, Landing,
                         ::testing::Values(LandingCase{5, 0, 0}, LandingCase{5, 0.19f, 0}, LandingCase{5, 0.2f, 1},
                                           LandingCase{5, 0.39f, 1}, LandingCase{5, 0.5f, 2}, LandingCase{5, 0.79f, 3},
                                           LandingCase{5, 0.8f, 4}, LandingCase{5, 1, 4}, LandingCase{4, 1, 3},
                                           LandingCase{4, -0.5f, 0}, LandingCase{4, 7, 3}, LandingCase{1, 0.9f, 0},
                                           LandingCase{3, 0.6666667f, 2}));

TEST_F(SlotRow, ASecondRowRemovesItselfButStillLabelsItsSlots) {
    Load({.slots = 2});
    EndGameArea* first = EndGameArea::Instance.Get();
    ASSERT_TRUE(engine::LoadSceneText(_world, R"({"objects": [
        {"name": "Other", "components": [{"type": "EndGameArea", "_properties": {"EndGameSlots": ["Other/Slot"]}}],
         "children": [{"name": "Slot", "components": [{"type": "EndGameSlot", "_endText": "Other/Slot/Label"}],
                       "children": [{"name": "Label", "components": [{"type": "Text3D"}]}]}]}]})",
                                      "other.json")
                    .Ok());
    // Read before the next frame, while the second row still exists. It is gone from the world
    // once that frame has run.
    EXPECT_EQ(Get<engine::Text3D>("Other/Slot/Label").Value(), "2X");
    Frames(1);
    EXPECT_EQ(EndGameArea::Instance.Get(), first);
    EXPECT_EQ(_world.FindByPath("Other"), nullptr);
}

TEST_F(SlotRow, ARowWithoutSlotsGivesItsOwnPosition) {
    Load({.slots = 0});
    // A position away from the origin, so that a default vector could not pass for the row's own
    // position.
    EndGameArea::Instance->GetTransform().Position({1, 2, 3});
    EventLog log;
    EXPECT_EQ(EndGameArea::Instance->TakeTargetPos(0.5f), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(EndGameArea::Instance->LandingSlotIndex(), -1);
    EXPECT_TRUE(log.Take({"landing_slot"}).empty());
}

}  // namespace
}  // namespace endgame_test
