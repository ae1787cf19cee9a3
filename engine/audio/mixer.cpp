/*
 * Turns the running voices and loops into output, one frame at a time. Start and Music only set up
 * state; Mix then advances it, asking Sample for each busy voice and MusicSample for each loop
 * held, ducking the music, limiting the sum and copying it to each channel. Nothing here locks, so
 * Start, Music and Mix have to run one after another, not at once.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kFadeSeconds = 0.005f;
constexpr float kMusicFadeInSeconds = 1.0f;
constexpr float kMusicFadeOutSeconds = 0.4f;
// The duck's time constants: under an effect at once, out again without a lurch.
constexpr float kDuckDownSeconds = 0.03f;
constexpr float kDuckUpSeconds = 0.35f;
// How fast the limiter lets go after a peak.
constexpr float kLimiterReleaseSeconds = 0.08f;

// The factor that leaves 1/e (about 37%) of a distance after `seconds`: 0.03 s at 48000 Hz is 1440
// samples, so each keeps exp(-1/1440).
float PerSample(float seconds, float rate) { return std::exp(-1.0f / (seconds * rate)); }

}  // namespace

// The bank is kept by reference and must outlive the mixer. _fade is at least 1 because Sample
// divides by it; at 48000 Hz it is 240.
Mixer::Mixer(const SoundBank& bank)
    : _bank(bank),
      _fade(std::max(1, static_cast<int>(kFadeSeconds * static_cast<float>(bank.SampleRate())))),
      _fadeInStep(1.0f / (kMusicFadeInSeconds * static_cast<float>(bank.SampleRate()))),
      _fadeOutStep(1.0f / (kMusicFadeOutSeconds * static_cast<float>(bank.SampleRate()))),
      _duckDown(PerSample(kDuckDownSeconds, static_cast<float>(bank.SampleRate()))),
      _duckUp(PerSample(kDuckUpSeconds, static_cast<float>(bank.SampleRate()))),
      _limiterRelease(PerSample(kLimiterReleaseSeconds, static_cast<float>(bank.SampleRate()))) {}

// `request` may be voice.next itself (see Sample), so this must not write to voice.next before it
// has read all it needs.
void Mixer::Begin(Voice& voice, const PlayRequest& request) {
    voice.busy = true;
    voice.sound = request.sound;
    voice.position = 0;
    voice.rate = request.rate;
    voice.gain = request.gain;
    voice.started = ++_startCount;
    voice.fadeOutLeft = -1;
    voice.hasNext = false;
}

void Mixer::Start(const PlayRequest& asked) {
    const PlayRequest request = Held(asked);
    // Sample interpolates between two neighbours, so a sound needs at least two samples; an
    // unknown id has none and stops here too.
    if (request.gain <= 0 || _bank.Samples(request.sound).size() < 2 || _bank.IsLoop(request.sound)) return;
    for (Voice& voice : _voices) {
        if (!voice.busy) return Begin(voice, request);
    }
    // All busy. A voice already making way takes this request instead of the one it was making way for
    // (the newest sound matters most); otherwise the oldest voice makes way.
    Voice* oldest = &_voices[0];
    for (Voice& voice : _voices) {
        // At most one voice is making way at a time, so of three requests arriving during one such
        // fade only the third is heard.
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

void Mixer::Music(SoundId loop) {
    // An id that is no loop counts as a request for silence.
    if (!_bank.IsLoop(loop)) loop = kNoSound;
    MusicVoice& current = _music[0];
    MusicVoice& fading = _music[1];
    if (loop == current.sound) return;
    // With A playing, Music(kNoSound) moves A to the fading slot; Music(A) before it is silent
    // swaps it back, position and level kept.
    if (loop != kNoSound && loop == fading.sound) {
        // Asked back while fading out: it rises again from where it is.
        std::swap(current, fading);
        current.target = 1;
        fading.target = 0;
        return;
    }
    // The one heard now fades out; anything still fading before it gives way.
    if (current.sound != kNoSound) {
        fading = current;
        fading.target = 0;
    }
    // A new loop rises from level 0; for silence the slot is simply empty. If nothing was current,
    // a loop still fading keeps its slot and finishes.
    current = MusicVoice{loop, 0, 0, loop != kNoSound ? 1.0f : 0.0f};
}

SoundId Mixer::MusicPlaying() const { return _music[0].sound; }

float Mixer::Sample(Voice& voice) {
    const std::span<const float> samples = _bank.Samples(voice.sound);
    const double last = static_cast<double>(samples.size()) - 1;
    // The sound is used up: this frame is silent and a waiting request is first heard on the next
    // one.
    if (voice.position >= last) {
        if (voice.hasNext) Begin(voice, voice.next);
        else voice.busy = false;
        return 0;
    }
    const auto index = static_cast<std::size_t>(voice.position);
    const auto frac = static_cast<float>(voice.position - static_cast<double>(index));
    // position < last, so index + 1 is in range. Position 2.25 gives three quarters of sample 2
    // and a quarter of sample 3.
    const float value = samples[index] + frac * (samples[index + 1] - samples[index]);
    const auto fade = static_cast<float>(_fade);
    // The smallest of full level, the ramp in and the ramp out, measured in the sound's own
    // samples: position 60 with a fade of 240 gives 0.25, and at rate 2 a ramp passes in half the
    // time.
    float gain = voice.gain * std::min({1.0f, static_cast<float>(voice.position) / fade,
                                        static_cast<float>(last - voice.position) / fade});
    // Moves on before the fade-out below, as Begin may reset the position to 0 there.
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

float Mixer::MusicSample(MusicVoice& music) {
    const std::span<const float> samples = _bank.Samples(music.sound);
    if (samples.empty()) return 0;
    if (music.position >= samples.size()) music.position = 0;
    // The level as it stands (a fade-in's first sample is silence), squared: the rise is heard as even.
    const float value = samples[music.position++] * music.level * music.level;
    // min and max stop the level exactly on its target, so it does not swing around it.
    if (music.level < music.target) music.level = std::min(music.target, music.level + _fadeInStep);
    else if (music.level > music.target) music.level = std::max(music.target, music.level - _fadeOutStep);
    // An emptied slot is skipped by Mix, and asking for that loop later starts it from its first
    // sample.
    if (music.level <= 0 && music.target <= 0) music = MusicVoice{};
    return value;
}

void Mixer::Mix(std::span<float> out, int channels) {
    channels = std::max(1, channels);
    const std::size_t frames = out.size() / static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        float effects = 0;
        bool anyEffect = false;
        for (Voice& voice : _voices) {
            if (!voice.busy) continue;
            anyEffect = true;
            effects += Sample(voice);
        }
        const float duckTarget = anyEffect ? kDuckGain : 1.0f;
        const float towards = duckTarget < _duck ? _duckDown : _duckUp;
        // Closes part of the gap per sample: from 1 towards 0.4, the gap of 0.6 is down to about
        // 0.22 after kDuckDownSeconds.
        _duck = duckTarget + (_duck - duckTarget) * towards;
        float music = 0;
        for (MusicVoice& loop : _music)
            if (loop.sound != kNoSound) music += MusicSample(loop);
        float sum = effects * kMasterGain + music * _duck;
        // The peak jumps up at once and sinks slowly. A sum of 1.4 is halved to 0.7, and the
        // samples after it are turned down by nearly as much, which keeps the waveform's shape.
        _limiterPeak = std::max(std::abs(sum), _limiterPeak * _limiterRelease);
        if (_limiterPeak > kCeiling) sum *= kCeiling / _limiterPeak;
        // The peak is never below the sum's size, so this only trims rounding.
        sum = std::clamp(sum, -kCeiling, kCeiling);
        for (int c = 0; c < channels; ++c) out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = sum;
    }
    // Samples that make no whole frame are silenced: 7 samples at 2 channels are 3 frames and one
    // zero.
    for (std::size_t i = frames * static_cast<std::size_t>(channels); i < out.size(); ++i) out[i] = 0;
}

int Mixer::BusyVoices() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.busy; }));
}

}  // namespace engine
