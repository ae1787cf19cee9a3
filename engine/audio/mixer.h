// Mixes the effects that are playing into the output buffer: a fixed set of voices, each reading one
// effect's samples at its own rate and loudness. Nothing clicks: a voice fades in over its first few
// samples and out over its last, and a voice taken for a new effect when all are busy (the oldest) is
// first faded out over a few milliseconds, the new effect starting right after. The sum goes through a
// peak limiter and is held within -1..1. No allocation after construction; meant for the audio thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"

namespace engine {

class Mixer {
public:
    static constexpr int kVoices = 12;
    // Loudness of the sum before the limiter: a few effects at once stay clear of it.
    static constexpr float kMasterGain = 0.8f;
    // The limiter's ceiling.
    static constexpr float kCeiling = 0.95f;

    explicit Mixer(const EffectBank& bank);

    // Starts an effect on a free voice, or takes the oldest one (fading it out first).
    void Start(const PlayRequest& request);
    // Writes `frames` frames of `channels` interleaved channels (the same sound on each).
    void Mix(std::span<float> out, int channels);

    int BusyVoices() const;
    // Samples a fade takes: a voice's start and end, and a taken voice's fade-out.
    int FadeSamples() const { return _fade; }

private:
    struct Voice {
        bool busy = false;
        SoundEffect effect = SoundEffect::Join;
        double position = 0;  // in the effect's samples
        float rate = 1;
        float gain = 1;
        std::uint64_t started = 0;  // order of starting, to find the oldest
        int fadeOutLeft = -1;       // >= 0 while being faded out for `next`
        bool hasNext = false;
        PlayRequest next;
    };

    void Begin(Voice& voice, const PlayRequest& request);
    float Sample(Voice& voice);

    const EffectBank& _bank;
    std::array<Voice, kVoices> _voices{};
    std::uint64_t _startCount = 0;
    int _fade;
    float _limiterPeak = 0;
    float _limiterRelease;
};

}  // namespace engine
