#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/synth.h"

namespace {

using engine::EffectBank;
using engine::Mixer;
using engine::PlayRequest;
using engine::SoundEffect;

constexpr int kAllEffects = engine::kSoundEffectCount;

const EffectBank& Bank() {
    static const EffectBank bank;
    return bank;
}

// `frames` mono frames of the mixer's output.
std::vector<float> Mix(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    mixer.Mix(out, 1);
    return out;
}

float LargestStep(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float step = 0;
    for (std::size_t i = from + 1; i < std::min(to, samples.size()); ++i)
        step = std::max(step, std::abs(samples[i] - samples[i - 1]));
    return step;
}

int Frames(float seconds) { return static_cast<int>(seconds * static_cast<float>(Bank().SampleRate())); }

TEST(EffectBank, EveryEffectIsShortAudibleWithinRangeAndStartsAndEndsOnSilence) {
    for (int i = 0; i < kAllEffects; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        SCOPED_TRACE(std::string(engine::SoundEffectName(effect)));
        const std::span<const float> s = Bank().Samples(effect);
        ASSERT_GT(s.size(), 0u);
        EXPECT_LT(s.size(), static_cast<std::size_t>(Frames(1.2f))) << "an effect is short";
        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_EQ(s.back(), 0.0f);
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.75f);
    }
}

// Two effects sound alike when one is nearly a scaled copy of the other.
TEST(EffectBank, NoTwoEffectsAreAlike) {
    for (int a = 0; a < kAllEffects; ++a) {
        for (int b = a + 1; b < kAllEffects; ++b) {
            const std::span<const float> x = Bank().Samples(static_cast<SoundEffect>(a));
            const std::span<const float> y = Bank().Samples(static_cast<SoundEffect>(b));
            const std::size_t n = std::max(x.size(), y.size());
            double xy = 0, xx = 0, yy = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double u = i < x.size() ? x[i] : 0, v = i < y.size() ? y[i] : 0;
                xy += u * v;
                xx += u * u;
                yy += v * v;
            }
            EXPECT_LT(std::abs(xy) / std::sqrt(xx * yy), 0.5)
                << engine::SoundEffectName(static_cast<SoundEffect>(a)) << " and "
                << engine::SoundEffectName(static_cast<SoundEffect>(b));
        }
    }
}

// Each effect on its own: the output follows the effect's samples (interpolated at rate 1, that is
// the samples themselves under the fades), opens and closes on silence, and the voice is freed.
TEST(Mixer, AVoiceStartsAndEndsOnSilenceAndIsFreedAtTheEnd) {
    for (int i = 0; i < kAllEffects; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        SCOPED_TRACE(std::string(engine::SoundEffectName(effect)));
        const std::span<const float> s = Bank().Samples(effect);
        Mixer mixer(Bank());
        mixer.Start({effect, 1.0f, 1.0f});
        const std::vector<float> out = Mix(mixer, static_cast<int>(s.size()) + 64);
        EXPECT_EQ(out.front(), 0.0f);
        const float edgeBound = 0.01f;
        for (int k = 0; k < mixer.FadeSamples() / 8; ++k) {
            EXPECT_LE(std::abs(out[static_cast<std::size_t>(k)]), edgeBound) << "sample " << k;
            EXPECT_LE(std::abs(out[s.size() - 1 - static_cast<std::size_t>(k)]), edgeBound) << "from the end " << k;
        }
        for (std::size_t k = s.size(); k < out.size(); ++k) ASSERT_EQ(out[k], 0.0f) << "after the end, " << k;
        EXPECT_EQ(mixer.BusyVoices(), 0);
    }
}

TEST(Mixer, ManyLoudVoicesAreLimitedWithinRangeButStayLoud) {
    Mixer mixer(Bank());
    for (int v = 0; v < Mixer::kVoices; ++v) mixer.Start({SoundEffect::Hit, 1.0f, 1.0f});
    const std::vector<float> out = Mix(mixer, Frames(0.3f));
    float peak = 0;
    for (float v : out) {
        ASSERT_TRUE(v >= -1.0f && v <= 1.0f) << v;
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.6f);
    EXPECT_LE(peak, Mixer::kCeiling + 1e-4f);
}

// With every voice busy the oldest one makes way: the effect asked for last is heard, not dropped.
TEST(Mixer, WhenAllVoicesAreBusyTheOldestMakesWay) {
    Mixer mixer(Bank());
    mixer.Start({SoundEffect::Win, 0.1f, 1.0f});  // the oldest, and the longest
    for (int v = 1; v < Mixer::kVoices; ++v) mixer.Start({SoundEffect::Tap, 0.1f, 1.0f});
    EXPECT_EQ(mixer.BusyVoices(), Mixer::kVoices);
    mixer.Start({SoundEffect::Hit, 0.1f, 1.0f});
    EXPECT_EQ(mixer.BusyVoices(), Mixer::kVoices);
    // The taps are over by now; had the win kept its voice, two would still play.
    Mix(mixer, Frames(0.1f));
    EXPECT_EQ(mixer.BusyVoices(), 1);
    Mix(mixer, Frames(0.3f));
    EXPECT_EQ(mixer.BusyVoices(), 0) << "the hit ran its course";
}

// The voice taken over fades out rather than stopping dead: the difference its taking makes to the
// output moves no faster than the sounds themselves do.
TEST(Mixer, AVoiceTakenOverFadesOutWithoutAClick) {
    const float gain = 0.05f;  // twelve at once stay clear of the limiter, so the mix is a plain sum
    const std::span<const float> lose = Bank().Samples(SoundEffect::Lose);
    // Taken while it is loud, where a hard stop would jump the furthest.
    const auto loud = static_cast<std::size_t>(std::max_element(lose.begin(), lose.end(), [](float a, float b) {
                          return std::abs(a) < std::abs(b);
                      }) - lose.begin());
    auto run = [&](bool takeOver) {
        Mixer mixer(Bank());
        mixer.Start({SoundEffect::Lose, gain, 1.0f});
        std::vector<float> out = Mix(mixer, 1);
        for (int v = 1; v < Mixer::kVoices; ++v) mixer.Start({SoundEffect::Machine, gain, 1.0f});
        std::vector<float> rest = Mix(mixer, static_cast<int>(loud) - 1);
        out.insert(out.end(), rest.begin(), rest.end());
        if (takeOver) mixer.Start({SoundEffect::Tap, gain, 1.0f});
        rest = Mix(mixer, Frames(0.1f));
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    const std::vector<float> plain = run(false), taken = run(true);
    std::vector<float> difference(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) difference[i] = taken[i] - plain[i];
    ASSERT_GT(std::abs(lose[loud]) * gain, 0.02f) << "the taken voice is loud there";

    // Its own steepest steps, and a fade's worth of its loudest value, bound how fast it may go.
    std::vector<float> alone(lose.begin(), lose.end());
    const float bound = gain * (2 * LargestStep(alone) + 2 * std::abs(lose[loud]) / static_cast<float>(Mixer(Bank()).FadeSamples())) +
                        gain * 2 * LargestStep(std::vector<float>(Bank().Samples(SoundEffect::Tap).begin(),
                                                                   Bank().Samples(SoundEffect::Tap).end()));
    EXPECT_LE(LargestStep(difference, loud - 2), bound);
    EXPECT_EQ(difference[loud - 1], 0.0f) << "nothing changes before the request";
    float heard = 0;
    for (float d : difference) heard = std::max(heard, std::abs(d));
    EXPECT_GT(heard, 0.02f) << "the new effect is heard";
}

TEST(Mixer, FastAndSlowRatesShortenAndLengthenTheSound) {
    const auto length = static_cast<int>(Bank().Samples(SoundEffect::Tap).size());
    for (float rate : {0.5f, 1.0f, 2.0f}) {
        Mixer mixer(Bank());
        mixer.Start({SoundEffect::Tap, 1.0f, rate});
        int played = 0;
        while (mixer.BusyVoices() > 0 && played < 4 * length) {
            Mix(mixer, 1);
            ++played;
        }
        EXPECT_NEAR(played, static_cast<float>(length) / rate, 3) << "rate " << rate;
    }
}

TEST(Mixer, RequestsOutsideTheRangesAreHeldToThem) {
    Mixer mixer(Bank());
    mixer.Start({SoundEffect::Hit, std::nanf(""), 1.0f});
    mixer.Start({static_cast<SoundEffect>(99), 1.0f, 1.0f});
    EXPECT_EQ(mixer.BusyVoices(), 0) << "a NaN loudness and an unknown effect play nothing";
    const PlayRequest held = engine::Held({SoundEffect::Tap, 7.0f, 100.0f});
    EXPECT_EQ(held.gain, 1.0f);
    EXPECT_EQ(held.rate, engine::kMaxPlaybackRate);
    EXPECT_EQ(engine::Held({SoundEffect::Tap, -1.0f, std::nanf("")}).rate, engine::kMinPlaybackRate);
}

}  // namespace
