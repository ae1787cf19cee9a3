#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::synth::Layer;
using engine::synth::Tone;
using engine::synth::Wave;

constexpr int kRate = 48000;

float Peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

// However short an attack is asked for, a sound takes at least kMinAttackSeconds to rise: its first
// millisecond stays far below its peak, and it is at its full height only after the attack.
TEST(Synth, EveryAttackTakesAtLeastTheMinimum) {
    for (float asked : {0.0f, 0.0005f, 0.002f}) {
        SCOPED_TRACE(asked);
        std::vector<float> out;
        const std::vector<Layer> layers{Tone(Wave::Sine, 0, 0.3f, 2000, 2000, asked, 0, 0.02f, 1)};
        engine::synth::RenderEffect(layers, 0.5f, kRate, out);
        EXPECT_EQ(out.front(), 0.0f);
        EXPECT_LT(Peak(out, 0, kRate / 1000), 0.5f * 0.05f) << "the first millisecond";
        EXPECT_LT(Peak(out, 0, static_cast<std::size_t>(0.003f * kRate)), 0.5f * 0.5f) << "the first 3 ms";
        EXPECT_GT(Peak(out, static_cast<std::size_t>(0.006f * kRate), static_cast<std::size_t>(0.01f * kRate)), 0.45f);
    }
}

// A note that rings over a loop's end sounds on at its start: the loop read round and round has no seam.
TEST(Synth, ALoopRunsFromItsEndStraightIntoItsStart) {
    const std::vector<Layer> layers{Tone(Wave::Triangle, 0.8f, 0.5f, 300, 300, 0.01f, 0, 0.1f, 1)};
    std::vector<float> loop;
    engine::synth::RenderLoop(layers, 1.0f, 0.3f, kRate, loop);
    ASSERT_EQ(loop.size(), static_cast<std::size_t>(kRate));
    EXPECT_NEAR(Peak(loop, 0, loop.size()), 0.3f, 1e-6f);
    float inner = 0;
    for (std::size_t i = 1; i < loop.size(); ++i) inner = std::max(inner, std::abs(loop[i] - loop[i - 1]));
    EXPECT_GT(std::abs(loop.back()), 0.05f) << "loud at the seam";
    EXPECT_LE(std::abs(loop.front() - loop.back()), inner);
    EXPECT_GT(Peak(loop, 0, static_cast<std::size_t>(0.2f * kRate)), 0.1f) << "the ring carried to the start";
    EXPECT_EQ(Peak(loop, static_cast<std::size_t>(0.35f * kRate), static_cast<std::size_t>(0.75f * kRate)), 0.0f);
}

}  // namespace
