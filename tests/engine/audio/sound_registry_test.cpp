#include "engine/audio/sound_registry.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/sound_bank.h"

namespace {

using engine::SoundDefinition;

engine::SoundRecipe Constant(float value, std::size_t length) {
    return [value, length](int, std::vector<float>& out) { out.assign(length, value); };
}

// Sounds are found by name; a name registered again keeps its id and takes the new recipe, and the
// bank renders what the registry holds then.
TEST(SoundRegistry, FindsSoundsByNameAndKeepsTheIdOfANameRegisteredAgain) {
    const engine::SoundId first = engine::RegisterSound({"registry-test-a", Constant(0.1f, 4), false});
    const engine::SoundId second = engine::RegisterSound({"registry-test-b", Constant(0.2f, 8), true});
    EXPECT_NE(first, second);
    EXPECT_EQ(engine::FindSound("registry-test-a"), first);
    EXPECT_EQ(engine::SoundName(second), "registry-test-b");
    EXPECT_EQ(engine::RegisterSound({"registry-test-a", Constant(0.3f, 2), false}), first);
    for (engine::SoundId none : {engine::kNoSound, -7, 1 << 20}) EXPECT_EQ(engine::SoundName(none), "") << none;
    EXPECT_EQ(engine::FindSound("registry-test-none"), engine::kNoSound);

    const engine::SoundBank bank(engine::RegisteredSounds());
    ASSERT_EQ(bank.Samples(first).size(), 2u);
    EXPECT_EQ(bank.Samples(first)[0], 0.3f);
    EXPECT_FALSE(bank.IsLoop(first));
    EXPECT_TRUE(bank.IsLoop(second));
    EXPECT_TRUE(bank.Samples(engine::kNoSound).empty());
}

// A recipe's slip never reaches the speakers: samples past full scale are held to it, NaN and
// infinities are silence, and a sound without a recipe is empty.
TEST(SoundBank, HoldsWhatARecipeRendersToFullScale) {
    const std::vector<SoundDefinition> sounds = {
        {"loud", Constant(3.0f, 3), false},
        {"nan", Constant(std::numeric_limits<float>::quiet_NaN(), 3), false},
        {"inf", Constant(-std::numeric_limits<float>::infinity(), 3), false},
        {"none", {}, false},
    };
    const engine::SoundBank bank(sounds, 8000);
    EXPECT_EQ(bank.Samples(0)[1], 1.0f);
    EXPECT_EQ(bank.Samples(1)[1], 0.0f);
    EXPECT_EQ(bank.Samples(2)[1], 0.0f);
    EXPECT_TRUE(bank.Samples(3).empty());
    EXPECT_EQ(bank.SampleRate(), 8000);
    EXPECT_EQ(bank.AllSamples().size(), 9u);
}

}  // namespace
