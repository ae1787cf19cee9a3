// Mixes what is playing into the output buffer: a fixed set of effect voices, each reading one sound's
// samples at its own rate and loudness, over one music loop. Nothing clicks: a voice fades in over its
// first few milliseconds and out over its last, and a voice taken for a new effect when all are busy
// (the oldest) is first faded out, the new effect starting right after; music fades in and out and
// loops where its end meets its start. While any effect plays the music ducks under it, gliding down
// quickly and back up slowly. The sum goes through a peak limiter that holds it at or below kCeiling
// (-3 dBFS). No allocation after construction; meant for the audio thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/audio/audio.h"
#include "engine/audio/sound_bank.h"

namespace engine {

class Mixer {
public:
    static constexpr int kVoices = 12;
    // Loudness of the effects' sum before the limiter: a few effects at once stay clear of it.
    static constexpr float kMasterGain = 0.8f;
    // The limiter's ceiling: -3.1 dBFS.
    static constexpr float kCeiling = 0.7f;
    // The music's loudness while effects play.
    static constexpr float kDuckGain = 0.4f;

    explicit Mixer(const SoundBank& bank);

    // Starts an effect on a free voice, or takes the oldest one (fading it out first). A loop or an
    // unknown id plays nothing.
    void Start(const PlayRequest& request);
    // The loop that plays from now on (see AudioBackend::Music).
    void Music(SoundId loop);
    // Writes `frames` frames of `channels` interleaved channels (the same sound on each).
    void Mix(std::span<float> out, int channels);

    int BusyVoices() const;
    // The loop heard now (fading in or playing), or kNoSound.
    SoundId MusicPlaying() const;
    // Samples a fade takes: a voice's start and end, and a taken voice's fade-out.
    int FadeSamples() const { return _fade; }
    // The music's gain under ducking now (1: not ducked).
    float MusicDuck() const { return _duck; }

private:
    struct Voice {
        bool busy = false;
        SoundId sound = kNoSound;
        double position = 0;  // in the sound's samples
        float rate = 1;
        float gain = 1;
        std::uint64_t started = 0;  // order of starting, to find the oldest
        int fadeOutLeft = -1;       // >= 0 while being faded out for `next`
        bool hasNext = false;
        PlayRequest next;
    };
    struct MusicVoice {
        SoundId sound = kNoSound;
        std::size_t position = 0;
        float level = 0;   // 0..1
        float target = 0;  // what `level` moves to
    };

    void Begin(Voice& voice, const PlayRequest& request);
    float Sample(Voice& voice);
    float MusicSample(MusicVoice& music);

    const SoundBank& _bank;
    std::array<Voice, kVoices> _voices{};
    // The loop asked for and the one fading out before it.
    std::array<MusicVoice, 2> _music{};
    std::uint64_t _startCount = 0;
    int _fade;
    float _fadeInStep, _fadeOutStep;
    float _duck = 1;
    float _duckDown, _duckUp;
    float _limiterPeak = 0;
    float _limiterRelease;
};

}  // namespace engine
