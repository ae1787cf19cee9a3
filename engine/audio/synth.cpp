/*
 * Renders the whole set of effects once, when an EffectBank is built, so that playing them later
 * is only reading samples. RecipeFor describes an effect as up to eight layers, LengthOf sizes it,
 * and Render adds the layers together, scales the result to the recipe's peak and fades its ends.
 * The constructor lays the effects end to end in one buffer and records a range for each, which
 * Samples uses to hand out views. The noise starts from a fixed seed, so the result depends only
 * on the sample rate.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// Every effect fades in and out over this much at its very ends, whatever its layers do.
constexpr float kEdgeSeconds = 0.003f;

enum class Wave { Sine, Triangle, Noise };

// One voice of an effect. A tone sweeps its pitch from `from` to `to` Hz (exponentially, as the ear
// hears pitch); noise is low-passed with a cut-off sweeping from `from` to `to` Hz, then high-passed
// at `highPass`. The envelope rises over `attack`, decays with time constant `decay` (0: holds) and
// fades out over the last `release` seconds.
struct Layer {
    Wave wave = Wave::Sine;
    float start = 0;
    float length = 0.1f;
    float from = 440;
    float to = 440;
    float attack = 0.002f;
    float decay = 0;
    float release = 0.02f;
    float gain = 1;
    float highPass = 0;
};

struct Recipe {
    std::array<Layer, 8> layers{};
    int count = 0;
    float peak = 0.5f;  // the loudest sample, once rendered
};

// Callers must pass at most eight layers, the size of the array.
Recipe Make(float peak, std::initializer_list<Layer> layers) {
    Recipe recipe;
    recipe.peak = peak;
    for (const Layer& layer : layers) recipe.layers[static_cast<std::size_t>(recipe.count++)] = layer;
    return recipe;
}

// The initialisation is positional, so the values must follow the order of Layer's fields.
Layer Tone(Wave wave, float start, float length, float from, float to, float attack, float decay, float release,
           float gain) {
    return {wave, start, length, from, to, attack, decay, release, gain, 0};
}

Layer Noise(float start, float length, float from, float to, float highPass, float attack, float decay,
            float release, float gain) {
    return {Wave::Noise, start, length, from, to, attack, decay, release, gain, highPass};
}

// A bell-like strike: a clean partial and a quieter, faster inharmonic one above it.
void AddChime(std::vector<Layer>& out, float start, float hz, float decay, float gain) {
    // After three time constants exp(-3) leaves about 5 %, and the release over the last third
    // takes the rest to zero. With decay 0.2 the tone lasts 0.6 s and its release begins at 0.4 s.
    out.push_back(Tone(Wave::Sine, start, decay * 3, hz, hz, 0.002f, decay, decay, gain));
    out.push_back(Tone(Wave::Sine, start, decay * 1.2f, hz * 2.76f, hz * 2.76f, 0.001f, decay * 0.3f, decay * 0.4f,
                       gain * 0.18f));
}

// Layers beyond the eighth are dropped without notice.
Recipe FromList(float peak, const std::vector<Layer>& layers) {
    Recipe recipe;
    recipe.peak = peak;
    for (const Layer& layer : layers)
        if (recipe.count < static_cast<int>(recipe.layers.size()))
            recipe.layers[static_cast<std::size_t>(recipe.count++)] = layer;
    return recipe;
}

// Layer gains only set the balance within an effect, because Render rescales the mix to the
// recipe's peak. An unknown value gives a recipe with no layers, which renders as silence.
Recipe RecipeFor(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Join:  // a soft blip rising
            return Make(0.42f, {Tone(Wave::Sine, 0, 0.09f, 520, 980, 0.004f, 0.05f, 0.025f, 1.0f),
                                Tone(Wave::Sine, 0, 0.06f, 1040, 1960, 0.004f, 0.03f, 0.02f, 0.2f)});
        case SoundEffect::Hit:  // a thud: a falling low tone and a dull knock
            return Make(0.7f, {Tone(Wave::Sine, 0, 0.22f, 150, 50, 0.002f, 0.08f, 0.04f, 1.0f),
                               Noise(0, 0.06f, 900, 200, 0, 0.001f, 0.02f, 0.02f, 0.6f)});
        case SoundEffect::Machine:  // a short suck: noise opening up, a tone rising under it
            // With decay 0 the noise climbs for 0.22 s and then holds only until the release
            // starts at 0.3 - 0.07 = 0.23 s, so it swells almost to its end.
            return Make(0.42f, {Noise(0, 0.3f, 400, 3200, 200, 0.22f, 0, 0.07f, 1.0f),
                                Tone(Wave::Sine, 0, 0.3f, 180, 420, 0.2f, 0, 0.08f, 0.35f)});
        case SoundEffect::Shot:  // a swoosh: noise swelling and closing down
            return Make(0.42f, {Noise(0, 0.26f, 2600, 700, 300, 0.07f, 0, 0.16f, 1.0f)});
        case SoundEffect::Basket: {  // the net's swish, then a bright two-note chime
            std::vector<Layer> layers{Noise(0, 0.16f, 9000, 5000, 2500, 0.01f, 0.06f, 0.06f, 0.5f)};
            AddChime(layers, 0.03f, 1318.5f, 0.2f, 0.8f);
            AddChime(layers, 0.08f, 1975.5f, 0.18f, 0.6f);
            return FromList(0.55f, layers);
        }
        case SoundEffect::Miss:  // dull and low
            return Make(0.4f, {Tone(Wave::Triangle, 0, 0.28f, 190, 120, 0.008f, 0.12f, 0.07f, 1.0f),
                               Noise(0, 0.08f, 500, 300, 0, 0.002f, 0.03f, 0.03f, 0.3f)});
        case SoundEffect::Tap:  // a short click
            return Make(0.38f, {Tone(Wave::Sine, 0, 0.045f, 880, 1000, 0.001f, 0.015f, 0.012f, 1.0f),
                                Noise(0, 0.012f, 6000, 6000, 2000, 0.0005f, 0.003f, 0.005f, 0.5f)});
        case SoundEffect::Landing: {  // a thump, and a chime a moment later
            std::vector<Layer> layers{Tone(Wave::Sine, 0, 0.25f, 130, 48, 0.002f, 0.09f, 0.05f, 1.0f),
                                      Noise(0, 0.08f, 700, 150, 0, 0.001f, 0.03f, 0.03f, 0.5f)};
            AddChime(layers, 0.07f, 1046.5f, 0.18f, 0.45f);
            AddChime(layers, 0.11f, 1568.0f, 0.18f, 0.35f);
            return FromList(0.62f, layers);
        }
        case SoundEffect::Win: {  // a rising arpeggio, the last note held
            std::vector<Layer> layers;
            const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
            // Notes start 0.1 s apart but last 0.28 s, so they overlap; the last runs from 0.3 to
            // 0.9 s. Two layers per note make eight, which fills a Recipe, so one more would be
            // dropped.
            for (int i = 0; i < 4; ++i) {
                const bool last = i == 3;
                const float start = 0.1f * static_cast<float>(i);
                const float length = last ? 0.6f : 0.28f;
                layers.push_back(Tone(Wave::Triangle, start, length, notes[i], notes[i], 0.004f, last ? 0.25f : 0.12f,
                                      0.08f, 0.8f));
                layers.push_back(Tone(Wave::Sine, start, length, notes[i] * 2, notes[i] * 2, 0.004f,
                                      last ? 0.18f : 0.08f, 0.08f, 0.22f));
            }
            return FromList(0.5f, layers);
        }
        case SoundEffect::Lose: {  // falling tones, the last one sagging
            std::vector<Layer> layers;
            const float notes[] = {392.0f, 329.63f, 261.63f};
            for (int i = 0; i < 3; ++i)
                layers.push_back(Tone(Wave::Triangle, 0.18f * static_cast<float>(i), 0.24f, notes[i], notes[i], 0.006f,
                                      0.15f, 0.07f, 0.8f));
            // Starts at 3 * 0.18 = 0.54 s, keeping the spacing of the loop, and ends at 1.04 s,
            // which sets the effect's length.
            layers.push_back(Tone(Wave::Triangle, 0.54f, 0.5f, 246.94f, 196.0f, 0.006f, 0.3f, 0.15f, 0.8f));
            return FromList(0.45f, layers);
        }
    }
    return {};
}

float Envelope(const Layer& layer, float t) {
    if (t < 0 || t >= layer.length) return 0;
    float e = layer.attack > 0 ? std::min(1.0f, t / layer.attack) : 1.0f;
    // Decay counts from the layer's start, not from the end of the attack, so a long attack with a
    // short decay never reaches full level.
    if (layer.decay > 0) e *= std::exp(-t / layer.decay);
    const float left = layer.length - t;
    // Half a cosine: 1 where left equals release, 0.5 halfway and 0 at the end, so the level does
    // not jump where the release begins.
    if (layer.release > 0 && left < layer.release) e *= 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * left / layer.release);
    return e;
}

// One-pole filter coefficient for a cut-off in Hz.
float OnePole(float hz, float sampleRate) { return 1.0f - std::exp(-kTwoPi * std::max(hz, 1.0f) / sampleRate); }

void RenderLayer(const Layer& layer, float sampleRate, std::span<float> out) {
    const auto first = static_cast<std::size_t>(layer.start * sampleRate);
    const auto count = static_cast<std::size_t>(layer.length * sampleRate);
    float phase = 0;
    float low = 0, lowOfHigh = 0;
    std::uint32_t noise = 0x9E3779B9u;  // the same noise every run
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        const float along = layer.length > 0 ? t / layer.length : 0;
        // Equal times give equal ratios: a sweep from 520 to 980 Hz passes about 714 Hz at its
        // middle, not 750. Both ends must be above zero.
        const float hz = layer.from * std::pow(layer.to / layer.from, along);
        float value = 0;
        switch (layer.wave) {
            case Wave::Sine:
                value = std::sin(phase);
                break;
            case Wave::Triangle:
                // asin(sin) folds the phase into straight lines between -pi/2 and pi/2, which the
                // factor scales to -1..1.
                value = 2.0f / 3.14159265f * std::asin(std::sin(phase));
                break;
            case Wave::Noise: {
                noise = noise * 1664525u + 1013904223u;
                // The top 24 bits fit a float exactly; the division gives 0 to just under 2, and
                // subtracting 1 centres that on zero.
                const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                low += OnePole(hz, sampleRate) * (white - low);
                value = low;
                if (layer.highPass > 0) {
                    // Subtracting a further low-passed copy leaves mainly what lies above
                    // highPass.
                    lowOfHigh += OnePole(layer.highPass, sampleRate) * (value - lowOfHigh);
                    value -= lowOfHigh;
                }
                break;
            }
        }
        // The phase is accumulated rather than computed as hz * t, so the wave stays continuous
        // while hz changes. One subtraction is enough as long as hz is below the sample rate.
        phase += kTwoPi * hz / sampleRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        out[first + i] += layer.gain * Envelope(layer, t) * value;
    }
}

void Render(const Recipe& recipe, float sampleRate, std::span<float> out) {
    for (int i = 0; i < recipe.count; ++i) RenderLayer(recipe.layers[static_cast<std::size_t>(i)], sampleRate, out);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    // A silent mix has no peak to divide by. The scale is taken before the edge fade, so a peak
    // inside the first few milliseconds ends up below recipe.peak.
    const float scale = peak > 0 ? recipe.peak / peak : 0;
    const std::size_t edge = std::max<std::size_t>(1, static_cast<std::size_t>(kEdgeSeconds * sampleRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t fromEnd = out.size() - 1 - i;
        // At 48000 Hz edge is 144: the first and last samples become 0, sample 72 is halved, and
        // from sample 144 the fade is 1 until the same distance from the end.
        const float fade = std::min(1.0f, static_cast<float>(std::min(i, fromEnd)) / static_cast<float>(edge));
        out[i] *= scale * fade;
    }
}

std::size_t LengthOf(const Recipe& recipe, float sampleRate) {
    float end = 0;
    for (int i = 0; i < recipe.count; ++i) {
        const Layer& layer = recipe.layers[static_cast<std::size_t>(i)];
        end = std::max(end, layer.start + layer.length);
    }
    // Two edge lengths past the last layer put the closing fade on silence instead of on the tail
    // of the sound.
    return static_cast<std::size_t>((end + 2 * kEdgeSeconds) * sampleRate) + 2;
}

}  // namespace

EffectBank::EffectBank(int sampleRate) : _sampleRate(std::clamp(sampleRate, 8000, 192000)) {
    const auto rate = static_cast<float>(_sampleRate);
    std::array<Recipe, kSoundEffectCount> recipes;
    std::size_t total = 0;
    for (int i = 0; i < kSoundEffectCount; ++i) {
        recipes[static_cast<std::size_t>(i)] = RecipeFor(static_cast<SoundEffect>(i));
        Range& range = _ranges[static_cast<std::size_t>(i)];
        range.offset = total;
        range.length = LengthOf(recipes[static_cast<std::size_t>(i)], rate);
        total += range.length;
    }
    // Allocated once, after the first loop has fixed the offsets, and zeroed because RenderLayer
    // adds to what is there.
    _samples.assign(total, 0.0f);
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const Range& range = _ranges[static_cast<std::size_t>(i)];
        Render(recipes[static_cast<std::size_t>(i)], rate, std::span<float>(_samples).subspan(range.offset, range.length));
    }
}

std::span<const float> EffectBank::Samples(SoundEffect effect) const {
    const std::size_t index = Index(effect);
    // An empty span makes Mixer::Sample end the voice at once. The other spans point into
    // _samples, so they must not outlive the bank.
    if (index >= _ranges.size()) return {};
    return std::span<const float>(_samples).subspan(_ranges[index].offset, _ranges[index].length);
}

}  // namespace engine
