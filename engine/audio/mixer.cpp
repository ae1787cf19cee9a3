/*
 * Start gives an audible request to a voice, and Mix sums the busy voices frame by frame, limits
 * the sum and writes it to all channels. Sample advances a voice and, at the end of its effect or
 * of its fade-out, either frees it or begins the request waiting in it. Nothing here locks, so
 * Start and Mix must run on the same thread or be serialised by the caller. The bank is held by
 * reference and must outlive the mixer.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kFadeSeconds = 0.003f;
// How fast the limiter lets go after a peak.
constexpr float kLimiterReleaseSeconds = 0.08f;

}  // namespace

// At 48000 Hz the fade is 144 samples; the floor of 1 keeps the divisions by _fade valid.
Mixer::Mixer(const EffectBank& bank)
    : _bank(bank),
      _fade(std::max(1, static_cast<int>(kFadeSeconds * static_cast<float>(bank.SampleRate())))),
      _limiterRelease(std::exp(-1.0f / (kLimiterReleaseSeconds * static_cast<float>(bank.SampleRate())))) {}

// The request may be voice.next itself, so voice.next must not be changed here before it has been
// read; only the hasNext flag is cleared.
void Mixer::Begin(Voice& voice, const PlayRequest& request) {
    voice.busy = true;
    voice.effect = request.effect;
    voice.position = 0;
    voice.rate = request.rate;
    voice.gain = request.gain;
    voice.started = ++_startCount;
    voice.fadeOutLeft = -1;
    voice.hasNext = false;
}

void Mixer::Start(const PlayRequest& asked) {
    const PlayRequest request = Held(asked);
    if (request.gain <= 0) return;
    for (Voice& voice : _voices) {
        if (!voice.busy) return Begin(voice, request);
    }
    // All busy. A voice already making way takes this request instead of the one it was making way for
    // (the newest sound matters most); otherwise the oldest voice makes way.
    Voice* oldest = &_voices[0];
    for (Voice& voice : _voices) {
        if (voice.fadeOutLeft >= 0) {
            voice.next = request;
            voice.hasNext = true;
            return;
        }
        if (voice.started < oldest->started) oldest = &voice;
    }
    oldest->fadeOutLeft = _fade;
    oldest->next = request;
    oldest->hasNext = true;
}

float Mixer::Sample(Voice& voice) {
    const std::span<const float> samples = _bank.Samples(voice.effect);
    const double last = static_cast<double>(samples.size()) - 1;
    // Interpolation reads index + 1, so a voice ends on reaching the last sample. An empty effect
    // gives last = -1 and ends at once.
    if (voice.position >= last) {
        if (voice.hasNext) Begin(voice, voice.next);
        else voice.busy = false;
        return 0;
    }
    const auto index = static_cast<std::size_t>(voice.position);
    const auto frac = static_cast<float>(voice.position - static_cast<double>(index));
    const float value = samples[index] + frac * (samples[index + 1] - samples[index]);
    const auto fade = static_cast<float>(_fade);
    float gain = voice.gain * std::min({1.0f, static_cast<float>(voice.position) / fade,
                                        static_cast<float>(last - voice.position) / fade});
    voice.position += voice.rate;
    if (voice.fadeOutLeft >= 0) {
        gain *= static_cast<float>(voice.fadeOutLeft) / fade;
        if (--voice.fadeOutLeft < 0) {
            if (voice.hasNext) Begin(voice, voice.next);
            else voice.busy = false;
        }
    }
    return gain * value;
}

void Mixer::Mix(std::span<float> out, int channels) {
    channels = std::max(1, channels);
    const std::size_t frames = out.size() / static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (Voice& voice : _voices)
            if (voice.busy) sum += Sample(voice);
        sum *= kMasterGain;
        // The peak jumps up at once and falls off slowly. From rest, a sum of 1.9 sets it to 1.9
        // and is scaled by 0.95 / 1.9 = 0.5, giving 0.95; quieter samples just after it stay
        // turned down until the peak decays.
        _limiterPeak = std::max(std::abs(sum), _limiterPeak * _limiterRelease);
        if (_limiterPeak > kCeiling) sum *= kCeiling / _limiterPeak;
        sum = std::clamp(sum, -1.0f, 1.0f);
        for (int c = 0; c < channels; ++c) out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = sum;
    }
    // Samples too few for a whole frame are silenced rather than left stale.
    for (std::size_t i = frames * static_cast<std::size_t>(channels); i < out.size(); ++i) out[i] = 0;
}

int Mixer::BusyVoices() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.busy; }));
}

}  // namespace engine
