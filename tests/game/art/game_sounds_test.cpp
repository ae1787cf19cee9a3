// The game's own sounds as the audio backends get them from the registry: every effect's shape, range
// and onset, the machine's softer sound, and the theme's loop. Each test prints what it measured.
#include "game/art/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_registry.h"

namespace {

const engine::SoundBank& Bank() {
    static const engine::SoundBank bank = [] {
        RegisterGameSounds();
        return engine::SoundBank(engine::RegisteredSounds());
    }();
    return bank;
}

std::vector<float> Samples(engine::SoundId id) {
    const std::span<const float> s = Bank().Samples(id);
    return {s.begin(), s.end()};
}

float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

float Db(float level) { return 20 * std::log10(std::max(level, 1e-9f)); }

std::size_t Samples(float seconds) { return static_cast<std::size_t>(seconds * static_cast<float>(Bank().SampleRate())); }

// How much of a sound's energy lies above `hz`: the energy of a one-pole high-pass's output over the
// whole sound's.
double ShareAbove(const std::vector<float>& s, float hz) {
    const float a = std::exp(-6.2831853f * hz / static_cast<float>(Bank().SampleRate()));
    double all = 0, high = 0;
    float low = 0;
    for (float v : s) {
        low = (1 - a) * v + a * low;
        all += static_cast<double>(v) * v;
        high += static_cast<double>(v - low) * (v - low);
    }
    return all > 0 ? high / all : 0;
}

TEST(GameSounds, AreRegisteredByTheirNames) {
    RegisterGameSounds();
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        EXPECT_EQ(engine::FindSound(SoundEffectName(effect)), SoundIdOf(effect)) << SoundEffectName(effect);
        EXPECT_FALSE(Bank().IsLoop(SoundIdOf(effect)));
    }
    EXPECT_EQ(engine::SoundName(ThemeMusic()), "theme");
    EXPECT_TRUE(Bank().IsLoop(ThemeMusic()));
    const engine::SoundId join = SoundIdOf(SoundEffect::Join);
    RegisterGameSounds();
    EXPECT_EQ(SoundIdOf(SoundEffect::Join), join) << "registering again keeps the ids";
    EXPECT_EQ(SoundEffectName(static_cast<SoundEffect>(42)), "?");
}

// Every effect is short, starts and ends on silence, peaks at or under -5 dBFS before the mixer, and
// rises without a click: its first millisecond stays under a twentieth of its peak.
TEST(GameSounds, EveryEffectIsShortWithinRangeAndRisesWithoutAClick) {
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        SCOPED_TRACE(std::string(SoundEffectName(effect)));
        const std::vector<float> s = Samples(SoundIdOf(effect));
        ASSERT_GT(s.size(), Samples(0.02f));
        EXPECT_LT(s.size(), Samples(1.2f)) << "an effect is short";
        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_EQ(s.back(), 0.0f);
        const float peak = Peak(s);
        const float onset = Peak(s, 0, Samples(0.001f)) / peak;
        std::printf("  %-8s %5.0f ms, peak %6.1f dBFS, first ms at %.3f of the peak\n",
                    std::string(SoundEffectName(effect)).c_str(),
                    1000.0f * static_cast<float>(s.size()) / static_cast<float>(Bank().SampleRate()), Db(peak), onset);
        EXPECT_GT(peak, 0.25f);
        EXPECT_LE(peak, 0.56f);
        EXPECT_LT(onset, 0.05f);
    }
}

// Two effects sound alike when one is nearly a scaled copy of the other.
TEST(GameSounds, NoTwoEffectsAreAlike) {
    for (int a = 0; a < kSoundEffectCount; ++a) {
        for (int b = a + 1; b < kSoundEffectCount; ++b) {
            const std::vector<float> x = Samples(SoundIdOf(static_cast<SoundEffect>(a)));
            const std::vector<float> y = Samples(SoundIdOf(static_cast<SoundEffect>(b)));
            double xy = 0, xx = 0, yy = 0;
            for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
                const double u = i < x.size() ? x[i] : 0, v = i < y.size() ? y[i] : 0;
                xy += u * v;
                xx += u * u;
                yy += v * v;
            }
            EXPECT_LT(std::abs(xy) / std::sqrt(xx * yy), 0.5)
                << SoundEffectName(static_cast<SoundEffect>(a)) << " and " << SoundEffectName(static_cast<SoundEffect>(b));
        }
    }
}

// The machine swallows balls in quick runs: its sound is a short, muffled one, not a bright hiss, and
// quieter than the hits and the basket.
TEST(GameSounds, TheMachineIsShortMuffledAndQuiet) {
    const std::vector<float> machine = Samples(SoundIdOf(SoundEffect::Machine));
    const double above = ShareAbove(machine, 2000);
    std::printf("  machine: %.0f ms, %.1f %% of its energy above 2 kHz\n",
                1000.0f * static_cast<float>(machine.size()) / static_cast<float>(Bank().SampleRate()), 100 * above);
    EXPECT_LT(machine.size(), Samples(0.25f));
    EXPECT_LT(above, 0.05);
    EXPECT_LT(Peak(machine), Peak(Samples(SoundIdOf(SoundEffect::Hit))));
    EXPECT_LT(Peak(machine), Peak(Samples(SoundIdOf(SoundEffect::Basket))));
}

// The theme: eight bars of four at 112 a minute, quiet beside the effects, with a bass below and a lead
// above, and a seam where its end meets its start no steeper than the music's own steps.
TEST(GameSounds, TheThemeLoopsSeamlesslyQuietlyUnderTheEffects) {
    const std::vector<float> loop = Samples(ThemeMusic());
    const float seconds = static_cast<float>(loop.size()) / static_cast<float>(Bank().SampleRate());
    EXPECT_NEAR(seconds, 32 * 60.0f / 112, 0.001f);
    const float peak = Peak(loop);
    float loudestEffect = 0;
    for (int i = 0; i < kSoundEffectCount; ++i)
        loudestEffect = std::max(loudestEffect, Peak(Samples(SoundIdOf(static_cast<SoundEffect>(i)))));
    EXPECT_LT(Db(peak), Db(loudestEffect) - 6) << "at least 6 dB under the loudest effect";
    EXPECT_GT(Db(peak), -24.0f) << "and still heard";

    float step = 0;
    std::vector<float> steps;
    for (std::size_t i = 1; i < loop.size(); ++i) {
        step = std::max(step, std::abs(loop[i] - loop[i - 1]));
        steps.push_back(std::abs(loop[i] - loop[i - 1]));
    }
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
    const float seam = std::abs(loop.front() - loop.back());
    const float p99 = steps[steps.size() * 99 / 100];
    std::printf("  theme: %.3f s, peak %.1f dBFS; seam step %.5f, the loop's own steps: 99th percentile %.5f, largest %.5f\n",
                seconds, Db(peak), seam, p99, step);
    EXPECT_LE(seam, p99) << "the seam is an ordinary step";
    // Sound on both sides of the seam: a loop that fades to silence at its ends would hide a seam.
    EXPECT_GT(Peak(loop, loop.size() - Samples(0.05f)), 0.01f);
    EXPECT_GT(Peak(loop, 0, Samples(0.05f)), 0.01f);

    // A bass and a lead: a good part of the energy under 200 Hz, and some above 600 Hz.
    const double above200 = ShareAbove(loop, 200), above600 = ShareAbove(loop, 600);
    std::printf("  theme: %.0f %% of its energy under 200 Hz, %.0f %% above 600 Hz\n", 100 * (1 - above200), 100 * above600);
    EXPECT_GT(1 - above200, 0.2);
    EXPECT_GT(above600, 0.05);
}

}  // namespace
