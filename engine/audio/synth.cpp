/*
 * Renders layers to samples. RenderEffect and RenderLoop size and zero the buffer, RenderLayer
 * adds each layer into it as wave times envelope times gain, and ScaleToPeak sets the loudness
 * once all layers are in. The two differ in what happens past the end: a loop passes its length as
 * `wrap`, an effect passes 0 and makes the buffer long enough.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::synth {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;
// Every effect fades in and out over this much at its very ends, whatever its layers do.
constexpr float kEdgeSeconds = 0.005f;

// One-pole filter coefficient for a cut-off in Hz.
float OnePole(float hz, float sampleRate) { return 1.0f - std::exp(-kTwoPi * std::max(hz, 1.0f) / sampleRate); }

// Adds the layer into `out` from its start; a sample at or past `wrap` (when above 0) lands `wrap`
// samples earlier, which makes a loop of that many samples.
void RenderLayer(const Layer& layer, float sampleRate, std::vector<float>& out, std::size_t wrap) {
    auto at = static_cast<std::size_t>(std::max(0.0f, layer.start) * sampleRate);
    const auto count = static_cast<std::size_t>(std::max(0.0f, layer.length) * sampleRate);
    // The sweep uses the ratio of `to` to `from`, so both must be above 0; the negated tests turn
    // away NaN as well.
    if (count == 0 || !(layer.from > 0) || !(layer.to > 0) || out.empty()) return;
    // In a loop of 100 samples, a layer starting at 230 begins at 30.
    if (wrap > 0) at %= wrap;
    const float attack = std::max(layer.attack, kMinAttackSeconds) * sampleRate;
    const float release = std::max(layer.release, 0.0f) * sampleRate;
    // Pitch and decay move by a constant factor per sample.
    const float pitchStep = std::pow(layer.to / layer.from, 1.0f / static_cast<float>(count));
    const bool steady = layer.from == layer.to;
    // No decay means a factor of 1, which holds the level.
    const float decayStep = layer.decay > 0 ? std::exp(-1.0f / (layer.decay * sampleRate)) : 1.0f;
    float hz = layer.from, decay = 1, phase = 0, low = 0, lowOfHigh = 0;
    // A steady sine turns a unit vector by the same angle every sample (far cheaper than a sine each).
    const double turn = kTwoPi * static_cast<double>(layer.from) / sampleRate;
    const double turnCos = std::cos(turn), turnSin = std::sin(turn);
    double sine = 0, cosine = 1;
    const float highPass = layer.highPass > 0 ? OnePole(layer.highPass, sampleRate) : 0;
    std::uint32_t noise = 0x9E3779B9u;  // the same noise every run
    for (std::size_t i = 0; i < count; ++i, ++at) {
        if (wrap > 0 && at == wrap) at = 0;
        // Ends an effect's layer at the buffer's end; in a loop the wrap above comes first.
        if (at >= out.size()) break;
        float value = 0;
        switch (layer.wave) {
            case Wave::Sine:
                if (steady) {
                    value = static_cast<float>(sine);
                    // The angle-sum formulas need the old sine and cosine together, so the new
                    // sine waits in `next`.
                    const double next = sine * turnCos + cosine * turnSin;
                    cosine = cosine * turnCos - sine * turnSin;
                    sine = next;
                } else {
                    value = std::sin(phase);
                }
                break;
            case Wave::Triangle:
                // Rises from -1 at phase 0 to 1 at half a turn, then falls back to -1 at the full
                // turn.
                value = phase < kPi ? -1.0f + 2.0f * phase / kPi : 3.0f - 2.0f * phase / kPi;
                break;
            case Wave::Noise: {
                noise = noise * 1664525u + 1013904223u;
                // The upper 24 bits, 0..16777215, are brought to -1 up to just under 1.
                const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                // The coefficient is worked out anew for each sample because the cut-off sweeps.
                low += OnePole(hz, sampleRate) * (white - low);
                value = low;
                if (highPass > 0) {
                    // Follows the slow part of the noise; taking that away leaves what lies above
                    // the high-pass cut-off.
                    lowOfHigh += highPass * (value - lowOfHigh);
                    value -= lowOfHigh;
                }
                break;
            }
        }
        const auto t = static_cast<float>(i);
        float envelope = decay;
        // 0 at the first sample, 0.5 halfway through the attack, 1 at its end.
        if (t < attack) envelope *= 0.5f - 0.5f * std::cos(kPi * t / attack);
        const float left = static_cast<float>(count - i);
        if (left < release) envelope *= 0.5f - 0.5f * std::cos(kPi * left / release);
        out[at] += layer.gain * envelope * value;
        phase += kTwoPi * hz / sampleRate;
        // Keeps the phase within one turn, the range the triangle's formula expects.
        if (phase >= kTwoPi) phase -= kTwoPi;
        hz *= pitchStep;
        decay *= decayStep;
    }
}

void ScaleToPeak(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    // A silent buffer has no peak to divide by and stays silent. With a loudest sample of 2 and a
    // peak of 0.5, all are scaled by 0.25.
    const float scale = loudest > 0 ? peak / loudest : 0;
    for (float& s : samples) s *= scale;
}

}  // namespace

Layer Tone(Wave wave, float start, float length, float from, float to, float attack, float decay, float release,
           float gain) {
    return {wave, start, length, from, to, attack, decay, release, gain, 0};
}

Layer Noise(float start, float length, float from, float to, float highPass, float attack, float decay, float release,
            float gain) {
    // highPass comes last in Layer but fourth among the parameters here.
    return {Wave::Noise, start, length, from, to, attack, decay, release, gain, highPass};
}

void RenderEffect(std::span<const Layer> layers, float peak, int sampleRate, std::vector<float>& out) {
    const auto rate = static_cast<float>(sampleRate);
    float end = 0;
    for (const Layer& layer : layers) end = std::max(end, layer.start + layer.length);
    // Leaves room for two edges after the last layer ends. The extra 2 give even an effect without
    // layers two samples, the fewest Mixer::Start accepts.
    out.assign(static_cast<std::size_t>((end + 2 * kEdgeSeconds) * rate) + 2, 0.0f);
    for (const Layer& layer : layers) RenderLayer(layer, rate, out, 0);
    ScaleToPeak(out, peak);
    const std::size_t edge = std::max<std::size_t>(1, static_cast<std::size_t>(kEdgeSeconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t fromEnd = out.size() - 1 - i;
        // Coming after the scaling, the ramp can only lower samples. The first and last become 0;
        // with an edge of 240, sample 60 keeps a quarter.
        out[i] *= std::min(1.0f, static_cast<float>(std::min(i, fromEnd)) / static_cast<float>(edge));
    }
}

void RenderLoop(std::span<const Layer> layers, float seconds, float peak, int sampleRate, std::vector<float>& out) {
    // At least one sample, since a `wrap` of 0 would turn the folding off in RenderLayer.
    const auto length = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(seconds * static_cast<float>(sampleRate))));
    out.assign(length, 0.0f);
    for (const Layer& layer : layers) RenderLayer(layer, static_cast<float>(sampleRate), out, length);
    ScaleToPeak(out, peak);
}

}  // namespace engine::synth
