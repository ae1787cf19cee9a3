// The effects' sounds, rendered once at start-up into one block of mono PCM (floats in -1..1) at the
// output's sample rate. Each effect is a few layers (a tone sweeping in pitch, a filtered noise burst)
// under short envelopes, and every effect starts and ends on silence, so playing or cutting one at its
// ends never clicks.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {

inline constexpr int kDefaultSampleRate = 48000;

class EffectBank {
public:
    // Renders every effect; allocates here and never again.
    explicit EffectBank(int sampleRate = kDefaultSampleRate);

    int SampleRate() const { return _sampleRate; }
    std::span<const float> Samples(SoundEffect effect) const;
    // Every effect's samples, one after another (for a backend that copies them out once).
    std::span<const float> AllSamples() const { return _samples; }
    std::size_t Offset(SoundEffect effect) const { return _ranges[Index(effect)].offset; }

private:
    struct Range {
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    static std::size_t Index(SoundEffect effect) { return static_cast<std::size_t>(effect); }

    int _sampleRate;
    std::vector<float> _samples;
    std::array<Range, kSoundEffectCount> _ranges{};
};

}  // namespace engine
