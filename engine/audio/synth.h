// Sounds made in code: a sound is a few layers, each a tone sweeping in pitch or a filtered noise burst
// under a short envelope, summed and scaled to a chosen peak. Every attack takes at least
// kMinAttackSeconds (a raised-cosine rise), and an effect starts and ends on silence, so playing or
// cutting one at its ends never clicks. A loop is rendered so that its end runs straight on into its
// start: whatever sounds past the end is heard from the start again.
#pragma once

#include <span>
#include <vector>

namespace engine::synth {

inline constexpr float kMinAttackSeconds = 0.005f;

enum class Wave { Sine, Triangle, Noise };

// A tone sweeps its pitch from `from` to `to` Hz (exponentially, as the ear hears pitch); noise is
// low-passed with a cut-off sweeping from `from` to `to` Hz, then high-passed at `highPass`. The
// envelope rises over `attack`, decays with time constant `decay` (0: holds) and fades out over the
// last `release` seconds.
struct Layer {
    Wave wave = Wave::Sine;
    float start = 0;
    float length = 0.1f;
    float from = 440;
    float to = 440;
    float attack = kMinAttackSeconds;
    float decay = 0;
    float release = 0.02f;
    float gain = 1;
    float highPass = 0;
};

Layer Tone(Wave wave, float start, float length, float from, float to, float attack, float decay, float release,
           float gain);
Layer Noise(float start, float length, float from, float to, float highPass, float attack, float decay, float release,
            float gain);

// A one-shot sound: the layers summed, scaled so that the loudest sample is `peak`, faded over a few
// milliseconds at both ends. `out` is resized to the sound's length.
void RenderEffect(std::span<const Layer> layers, float peak, int sampleRate, std::vector<float>& out);
// A loop `seconds` long: the layers summed with every sample past the end added at the start again,
// scaled so that the loudest sample is `peak`.
void RenderLoop(std::span<const Layer> layers, float seconds, float peak, int sampleRate, std::vector<float>& out);

}  // namespace engine::synth
