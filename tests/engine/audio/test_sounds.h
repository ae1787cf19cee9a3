// A small bank for the mixer's tests: four effects of different lengths and loudness made by the synth,
// and a one-second loop with a note that rings over its end.
#pragma once

#include <vector>

#include "engine/audio/sound_bank.h"
#include "engine/audio/synth.h"

namespace test_support {

enum TestSound : engine::SoundId { kBlip, kThud, kTick, kLong, kHum };

inline std::vector<engine::SoundDefinition> TestSounds() {
    using engine::synth::Tone;
    using engine::synth::Wave;
    auto effect = [](float peak, std::vector<engine::synth::Layer> layers) {
        return [peak, layers](int rate, std::vector<float>& out) { engine::synth::RenderEffect(layers, peak, rate, out); };
    };
    return {
        {"blip", effect(0.4f, {Tone(Wave::Sine, 0, 0.09f, 520, 980, 0.005f, 0.05f, 0.025f, 1)}), false},
        {"thud", effect(0.55f, {Tone(Wave::Sine, 0, 0.22f, 150, 50, 0.005f, 0.08f, 0.04f, 1),
                                engine::synth::Noise(0, 0.06f, 900, 200, 0, 0.005f, 0.02f, 0.02f, 0.6f)}), false},
        {"tick", effect(0.36f, {Tone(Wave::Sine, 0, 0.05f, 880, 1000, 0.005f, 0.015f, 0.015f, 1)}), false},
        {"long", effect(0.45f, {Tone(Wave::Triangle, 0, 0.6f, 392, 196, 0.006f, 0.3f, 0.15f, 1)}), false},
        {"hum",
         [](int rate, std::vector<float>& out) {
             const std::vector<engine::synth::Layer> layers{Tone(Wave::Triangle, 0, 0.5f, 220, 220, 0.01f, 0.3f, 0.1f, 1),
                                                    Tone(Wave::Sine, 0.7f, 0.6f, 330, 330, 0.01f, 0.3f, 0.1f, 1)};
             engine::synth::RenderLoop(layers, 1.0f, 0.25f, rate, out);
         },
         true},
    };
}

inline const engine::SoundBank& TestBank() {
    static const engine::SoundBank bank(TestSounds());
    return bank;
}

}  // namespace test_support
