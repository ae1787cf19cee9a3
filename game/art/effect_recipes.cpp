// The ten effects. Each is a few layers (engine/audio/synth.h) and the loudest sample it ends on; the
// peaks stay at or under 0.55, so with the mixer's master gain a single effect sits near -7 dBFS and
// a few at once stay under the limiter.
#include <vector>

#include "engine/audio/synth.h"
#include "game/art/sound_recipes.h"

namespace {

using engine::synth::Layer;
using engine::synth::Noise;
using engine::synth::Tone;
using engine::synth::Wave;

// A bell-like strike: a clean partial and a quieter, faster inharmonic one above it.
void AddChime(std::vector<Layer>& out, float start, float hz, float decay, float gain) {
    out.push_back(Tone(Wave::Sine, start, decay * 3, hz, hz, 0.005f, decay, decay, gain));
    out.push_back(Tone(Wave::Sine, start, decay * 1.2f, hz * 2.76f, hz * 2.76f, 0.005f, decay * 0.3f, decay * 0.4f,
                       gain * 0.18f));
}

struct Recipe {
    float peak = 0.4f;
    std::vector<Layer> layers;
};

Recipe RecipeOf(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Join:  // a soft blip rising
            return {0.4f, {Tone(Wave::Sine, 0, 0.09f, 520, 980, 0.006f, 0.05f, 0.025f, 1.0f),
                           Tone(Wave::Sine, 0, 0.06f, 1040, 1960, 0.006f, 0.03f, 0.02f, 0.2f)}};
        case SoundEffect::Hit:  // a thud: a falling low tone and a dull knock
            return {0.55f, {Tone(Wave::Sine, 0, 0.22f, 150, 50, 0.005f, 0.08f, 0.04f, 1.0f),
                            Noise(0, 0.06f, 900, 200, 0, 0.005f, 0.02f, 0.02f, 0.6f)}};
        case SoundEffect::Machine:  // a short, muffled suck: low noise opening a little, a tone rising under it
            return {0.3f, {Noise(0, 0.2f, 250, 900, 120, 0.06f, 0, 0.09f, 1.0f),
                           Tone(Wave::Sine, 0, 0.2f, 150, 260, 0.05f, 0, 0.08f, 0.4f)}};
        case SoundEffect::Shot:  // a swoosh: noise swelling and closing down
            return {0.4f, {Noise(0, 0.26f, 2600, 700, 300, 0.07f, 0, 0.16f, 1.0f)}};
        case SoundEffect::Basket: {  // the net's swish, then a bright two-note chime
            Recipe r{0.5f, {Noise(0, 0.16f, 9000, 5000, 2500, 0.01f, 0.06f, 0.06f, 0.5f)}};
            AddChime(r.layers, 0.03f, 1318.5f, 0.2f, 0.8f);
            AddChime(r.layers, 0.08f, 1975.5f, 0.18f, 0.6f);
            return r;
        }
        case SoundEffect::Miss:  // dull and low
            return {0.4f, {Tone(Wave::Triangle, 0, 0.28f, 190, 120, 0.008f, 0.12f, 0.07f, 1.0f),
                           Noise(0, 0.08f, 500, 300, 0, 0.005f, 0.03f, 0.03f, 0.3f)}};
        case SoundEffect::Tap:  // a short tick
            return {0.36f, {Tone(Wave::Sine, 0, 0.05f, 880, 1000, 0.005f, 0.015f, 0.015f, 1.0f),
                            Noise(0, 0.02f, 6000, 6000, 2000, 0.005f, 0.004f, 0.008f, 0.4f)}};
        case SoundEffect::Landing: {  // a thump, and a chime a moment later
            Recipe r{0.55f, {Tone(Wave::Sine, 0, 0.25f, 130, 48, 0.005f, 0.09f, 0.05f, 1.0f),
                             Noise(0, 0.08f, 700, 150, 0, 0.005f, 0.03f, 0.03f, 0.5f)}};
            AddChime(r.layers, 0.07f, 1046.5f, 0.18f, 0.45f);
            AddChime(r.layers, 0.11f, 1568.0f, 0.18f, 0.35f);
            return r;
        }
        case SoundEffect::Win: {  // a rising arpeggio, the last note held
            Recipe r{0.5f, {}};
            const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
            for (int i = 0; i < 4; ++i) {
                const bool last = i == 3;
                const float start = 0.1f * static_cast<float>(i);
                const float length = last ? 0.6f : 0.28f;
                r.layers.push_back(Tone(Wave::Triangle, start, length, notes[i], notes[i], 0.006f,
                                        last ? 0.25f : 0.12f, 0.08f, 0.8f));
                r.layers.push_back(Tone(Wave::Sine, start, length, notes[i] * 2, notes[i] * 2, 0.006f,
                                        last ? 0.18f : 0.08f, 0.08f, 0.22f));
            }
            return r;
        }
        case SoundEffect::Lose: {  // falling tones, the last one sagging
            Recipe r{0.45f, {}};
            const float notes[] = {392.0f, 329.63f, 261.63f};
            for (int i = 0; i < 3; ++i)
                r.layers.push_back(Tone(Wave::Triangle, 0.18f * static_cast<float>(i), 0.24f, notes[i], notes[i],
                                        0.006f, 0.15f, 0.07f, 0.8f));
            r.layers.push_back(Tone(Wave::Triangle, 0.54f, 0.5f, 246.94f, 196.0f, 0.006f, 0.3f, 0.15f, 0.8f));
            return r;
        }
    }
    return {};
}

}  // namespace

void RenderEffect(SoundEffect effect, int sampleRate, std::vector<float>& samples) {
    const Recipe recipe = RecipeOf(effect);
    engine::synth::RenderEffect(recipe.layers, recipe.peak, sampleRate, samples);
}
