#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/audio/test_sounds.h"

namespace {

using engine::Mixer;
using engine::PlayRequest;
using engine::SoundId;
using namespace test_support;

constexpr SoundId kEffects[] = {kBlip, kThud, kTick, kLong};

const engine::SoundBank& Bank() { return TestBank(); }

// `frames` mono frames of the mixer's output.
std::vector<float> Mix(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    mixer.Mix(out, 1);
    return out;
}

std::vector<float> Copy(std::span<const float> samples) { return {samples.begin(), samples.end()}; }

float LargestStep(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float step = 0;
    for (std::size_t i = from + 1; i < std::min(to, samples.size()); ++i)
        step = std::max(step, std::abs(samples[i] - samples[i - 1]));
    return step;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    return peak;
}

int Frames(float seconds) { return static_cast<int>(seconds * static_cast<float>(Bank().SampleRate())); }

// Each effect on its own: the output follows the effect's samples, opens and closes on silence, and the
// voice is freed.
TEST(Mixer, AVoiceStartsAndEndsOnSilenceAndIsFreedAtTheEnd) {
    for (SoundId effect : kEffects) {
        SCOPED_TRACE("sound " + std::to_string(effect));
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

// Twelve loud thuds at once, over the music: the sum stays at or under -3 dBFS, and is still loud.
TEST(Mixer, ManyLoudVoicesAreLimitedToTheCeilingButStayLoud) {
    Mixer mixer(Bank());
    mixer.Music(kHum);
    Mix(mixer, Frames(1.2f));
    for (int v = 0; v < Mixer::kVoices; ++v) mixer.Start({kThud, 1.0f, 1.0f});
    const std::vector<float> out = Mix(mixer, Frames(0.3f));
    EXPECT_GT(Peak(out), 0.6f);
    EXPECT_LE(Peak(out), Mixer::kCeiling);
    EXPECT_LE(20 * std::log10(Peak(out)), -3.0f);
}

// With every voice busy the oldest one makes way: the effect asked for last is heard, not dropped.
TEST(Mixer, WhenAllVoicesAreBusyTheOldestMakesWay) {
    Mixer mixer(Bank());
    mixer.Start({kLong, 0.1f, 1.0f});  // the oldest, and the longest
    for (int v = 1; v < Mixer::kVoices; ++v) mixer.Start({kTick, 0.1f, 1.0f});
    EXPECT_EQ(mixer.BusyVoices(), Mixer::kVoices);
    mixer.Start({kThud, 0.1f, 1.0f});
    EXPECT_EQ(mixer.BusyVoices(), Mixer::kVoices);
    // The ticks are over by now; had the long one kept its voice, two would still play.
    Mix(mixer, Frames(0.1f));
    EXPECT_EQ(mixer.BusyVoices(), 1);
    Mix(mixer, Frames(0.3f));
    EXPECT_EQ(mixer.BusyVoices(), 0) << "the thud ran its course";
}

// The voice taken over fades out rather than stopping dead: the difference its taking makes to the
// output moves no faster than the sounds themselves do.
TEST(Mixer, AVoiceTakenOverFadesOutWithoutAClick) {
    const float gain = 0.05f;  // twelve at once stay clear of the limiter, so the mix is a plain sum
    const std::span<const float> taken = Bank().Samples(kLong);
    // Taken while it is loud, where a hard stop would jump the furthest.
    const auto loud = static_cast<std::size_t>(
        std::max_element(taken.begin(), taken.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }) -
        taken.begin());
    auto run = [&](bool takeOver) {
        Mixer mixer(Bank());
        mixer.Start({kLong, gain, 1.0f});
        std::vector<float> out = Mix(mixer, 1);
        for (int v = 1; v < Mixer::kVoices; ++v) mixer.Start({kThud, gain, 1.0f});
        std::vector<float> rest = Mix(mixer, static_cast<int>(loud) - 1);
        out.insert(out.end(), rest.begin(), rest.end());
        if (takeOver) mixer.Start({kTick, gain, 1.0f});
        rest = Mix(mixer, Frames(0.1f));
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    const std::vector<float> plain = run(false), over = run(true);
    std::vector<float> difference(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) difference[i] = (over[i] - plain[i]) / Mixer::kMasterGain;
    ASSERT_GT(std::abs(taken[loud]) * gain, 0.02f) << "the taken voice is loud there";

    // Its own steepest steps, and a fade's worth of its loudest value, bound how fast it may go.
    const float bound = gain * (2 * LargestStep(Copy(taken)) +
                                2 * std::abs(taken[loud]) / static_cast<float>(Mixer(Bank()).FadeSamples())) +
                        gain * 2 * LargestStep(Copy(Bank().Samples(kTick)));
    EXPECT_LE(LargestStep(difference, loud - 2), bound);
    EXPECT_EQ(difference[loud - 1], 0.0f) << "nothing changes before the request";
    EXPECT_GT(Peak(difference), 0.02f) << "the new effect is heard";
}

TEST(Mixer, FastAndSlowRatesShortenAndLengthenTheSound) {
    const auto length = static_cast<int>(Bank().Samples(kTick).size());
    for (float rate : {0.5f, 1.0f, 2.0f}) {
        Mixer mixer(Bank());
        mixer.Start({kTick, 1.0f, rate});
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
    mixer.Start({kThud, std::nanf(""), 1.0f});
    mixer.Start({99, 1.0f, 1.0f});
    mixer.Start({engine::kNoSound, 1.0f, 1.0f});
    mixer.Start({kHum, 1.0f, 1.0f});
    EXPECT_EQ(mixer.BusyVoices(), 0) << "a NaN loudness, an unknown sound and a loop play no effect";
    mixer.Music(kThud);
    EXPECT_EQ(mixer.MusicPlaying(), engine::kNoSound) << "an effect is no music";
    const PlayRequest held = engine::Held({kTick, 7.0f, 100.0f});
    EXPECT_EQ(held.gain, 1.0f);
    EXPECT_EQ(held.rate, engine::kMaxPlaybackRate);
    EXPECT_EQ(engine::Held({kTick, -1.0f, std::nanf("")}).rate, engine::kMinPlaybackRate);
}

// The music fades in, runs on through its loop's end without a seam and fades out when stopped:
// nowhere does the output step further than the loop's own steepest step.
TEST(Mixer, MusicFadesInLoopsWithoutASeamAndFadesOut) {
    const std::vector<float> loop = Copy(Bank().Samples(kHum));
    const float ownStep = LargestStep(loop);
    Mixer mixer(Bank());
    mixer.Music(kHum);
    EXPECT_EQ(mixer.MusicPlaying(), kHum);
    const std::vector<float> first = Mix(mixer, static_cast<int>(loop.size()) * 2 + 100);
    ASSERT_NE(loop.front(), 0.0f) << "a note rings over the seam";
    EXPECT_EQ(first.front(), 0.0f) << "it rises from silence";
    EXPECT_LT(Peak(std::vector<float>(first.begin(), first.begin() + 480)), 0.01f);
    EXPECT_LE(LargestStep(first), ownStep * 1.01f + 1e-6f);
    // After the fade-in (one second), the second time round is the loop itself.
    for (std::size_t i = loop.size(); i < 2 * loop.size(); i += 997)
        ASSERT_NEAR(first[i], loop[i - loop.size()], 1e-6f) << i;
    mixer.Music(kHum);
    const std::vector<float> asked = Mix(mixer, 100);
    EXPECT_NEAR(asked[0], loop[100], 1e-6f) << "asking again for the loop that plays changes nothing";

    mixer.Music(engine::kNoSound);
    const std::vector<float> end = Mix(mixer, Frames(0.6f));
    EXPECT_LE(LargestStep(end), ownStep * 1.01f + 1e-6f);
    EXPECT_EQ(Peak(std::vector<float>(end.end() - 100, end.end())), 0.0f) << "silent once faded out";
    EXPECT_EQ(mixer.MusicPlaying(), engine::kNoSound);
}

// While an effect plays the music glides down to the duck's level, and back once it is over.
TEST(Mixer, MusicDucksUnderAnEffectAndComesBack) {
    Mixer mixer(Bank());
    mixer.Music(kHum);
    Mix(mixer, Frames(1.2f));
    EXPECT_NEAR(mixer.MusicDuck(), 1.0f, 1e-4f);
    mixer.Start({kLong, 0.01f, 1.0f});
    float previous = mixer.MusicDuck(), largestChange = 0;
    for (int i = 0; i < Frames(0.2f); ++i) {
        Mix(mixer, 1);
        largestChange = std::max(largestChange, std::abs(mixer.MusicDuck() - previous));
        previous = mixer.MusicDuck();
    }
    EXPECT_NEAR(mixer.MusicDuck(), Mixer::kDuckGain, 0.01f) << "down under the effect";
    EXPECT_LT(largestChange, 0.002f) << "a glide, not a step";
    while (mixer.BusyVoices() > 0) Mix(mixer, 64);
    Mix(mixer, Frames(0.1f));
    EXPECT_GT(mixer.MusicDuck(), Mixer::kDuckGain + 0.1f) << "on its way back";
    Mix(mixer, Frames(2.0f));
    EXPECT_NEAR(mixer.MusicDuck(), 1.0f, 0.01f);
}

}  // namespace
