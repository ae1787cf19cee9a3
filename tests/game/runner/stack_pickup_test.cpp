#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "stack_world.h"

namespace {

using engine::Vector3;
using stack_test::Level;
using stack_test::StackWorld;
using stack_test::TraceLog;

TEST_F(StackWorld, PickUpHopsIntoTheFirstFreeSlotAndBecomesControlled) {
    Load(Level{});
    std::vector<StackObject*> stacked = FillSlots(3);
    // Empty slot 2 by hand, leaving a gap below slot 3.
    StackObject& second = *stacked[1];
    second.GetTransform().SetParent(nullptr, true);
    Slot(2).StackObject(nullptr);

    TraceLog trace;
    StackObject& loose = MakeBall("Loose", {1, 3, 12});
    Controller().AddItem(loose.GetGameObject());

    EXPECT_EQ(loose.GetTransform().Parent(), &Slot(2).GetTransform());
    EXPECT_TRUE(Slot(2).IsFilled()) << "filled by parenting at once, while the hop still runs";
    EXPECT_EQ(Slot(2).StackObject(), &loose);
    EXPECT_EQ(loose.MySlot(), &Slot(2));
    EXPECT_TRUE(loose.IsControlled());
    EXPECT_EQ(loose.StackObjectState(), StackObjectState::InGame);
    EXPECT_EQ(trace.Take("haptic"), std::vector<std::string>{"LightImpact"});

    // The hop is an arc in the slot's own space, so it rides along with the slot's sideways motion.
    const Vector3 start = loose.GetTransform().LocalPosition();
    float highest = start.y;
    for (int i = 0; i < 12; ++i) {
        Frame();
        highest = std::max(highest, loose.GetTransform().LocalPosition().y);
    }
    EXPECT_GT(highest, 3.0f + 0.5f) << "raised above the straight line to its place";
    RunFor(0.1f);
    EXPECT_EQ(loose.GetTransform().LocalPosition(), Controller().Properties().ObjectsLocalPosition);
}

TEST_F(StackWorld, PickUpWithEveryBallSlotFilledLeavesTheBallLoose) {
    Level level;
    level.slotCount = 3;
    Load(level);
    FillSlots(2);
    StackObject& loose = MakeBall("Loose", {0, 3, 20});
    TraceLog trace;
    Controller().AddItem(loose.GetGameObject());
    EXPECT_EQ(loose.GetTransform().Parent(), nullptr);
    EXPECT_FALSE(loose.IsControlled());
    EXPECT_EQ(loose.GetTransform().Position(), Vector3(0, 3, 20));
    EXPECT_TRUE(trace.Take("haptic").empty());
}

// Times at which each ball of slots 1..n starts to swell, seconds after the pick-up.
class ScaleWave : public StackWorld {
protected:
    static constexpr float kStep = 0.005f;

    void SetUp() override {
        Level level;
        level.slotCount = 6;
        Load(level);
        _balls = FillSlots(5);  // full: later pick-ups add nothing but still start a wave
        _extra = &MakeBall("Extra", {0, 3, 40});
    }
    void PickUp() { Controller().AddItem(_extra->GetGameObject()); }
    float Scale(int slot) const { return _balls[static_cast<std::size_t>(slot - 1)]->GetTransform().LocalScale().x; }

    // Runs `seconds` in small frames; records the first swell of each slot and the last time any ball
    // was off its normal size.
    void Watch(float seconds, float timeOffset = 0) {
        for (float t = timeOffset; t < timeOffset + seconds; t += kStep) {
            Frame(kStep);
            for (int s = 1; s <= 5; ++s) {
                if (Scale(s) == 1.0f) continue;
                if (_firstSwell[s] < 0) _firstSwell[s] = t + kStep;
                _lastOff = t + kStep;
            }
        }
    }

    std::vector<StackObject*> _balls;
    StackObject* _extra = nullptr;
    float _firstSwell[6] = {-1, -1, -1, -1, -1, -1};
    float _lastOff = -1;
};

TEST_F(ScaleWave, RunsFromTheTopDownAfterAQuarterSecondOneBallEveryFiftiethOfASecond) {
    PickUp();
    Watch(1.0f);
    EXPECT_NEAR(_firstSwell[5], 0.25f, 0.011f);
    for (int s = 4; s >= 1; --s) EXPECT_NEAR(_firstSwell[s] - _firstSwell[s + 1], 0.02f, 0.011f) << "slot " << s;
    // Each pulse: up to 1.35 in 0.15 s and back to 1 in 0.15 s.
    EXPECT_NEAR(_lastOff - _firstSwell[1], 0.30f, 0.011f);
}

TEST_F(ScaleWave, TwoPickUpsWithinAQuarterSecondRunTwoFullWaves) {
    PickUp();
    Watch(0.1f);
    PickUp();
    Watch(1.0f, 0.1f);
    EXPECT_NEAR(_firstSwell[5], 0.25f, 0.011f);
    // The second wave starts 0.1 s after the first and keeps slot 1 off size 0.1 s longer.
    EXPECT_NEAR(_lastOff - _firstSwell[1], 0.40f, 0.011f);
}

TEST_F(ScaleWave, PickUpDuringARunningWaveRunsNoneOfItsOwn) {
    PickUp();
    Watch(0.28f);  // the wave is between its balls now
    ASSERT_GT(_firstSwell[5], 0.0f);
    ASSERT_LT(_firstSwell[1], 0.0f);
    PickUp();
    Watch(1.2f, 0.28f);
    EXPECT_NEAR(_lastOff - _firstSwell[1], 0.30f, 0.011f) << "a second wave would reach slot 1 again";
}

}  // namespace
