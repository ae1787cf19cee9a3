// The registered sounds rendered once, at the output's sample rate, into one block of mono samples
// (floats in -1..1): what a mixer or a page's audio reads. Rendering allocates; reading never does.
#pragma once

#include <span>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/sound_registry.h"

namespace engine {

inline constexpr int kDefaultSampleRate = 48000;

class SoundBank {
public:
    // Renders every sound of `sounds` (ids are their indices), the loops too.
    explicit SoundBank(const std::vector<SoundDefinition>& sounds, int sampleRate = kDefaultSampleRate);

    int SampleRate() const { return _sampleRate; }
    int Count() const { return static_cast<int>(_ranges.size()); }
    // Empty for an id outside the bank.
    std::span<const float> Samples(SoundId id) const;
    bool IsLoop(SoundId id) const { return Has(id) && _ranges[static_cast<std::size_t>(id)].loop; }
    // Every sound's samples, one after another (for a backend that copies them out once).
    std::span<const float> AllSamples() const { return _samples; }
    std::size_t Offset(SoundId id) const { return Has(id) ? _ranges[static_cast<std::size_t>(id)].offset : 0; }

private:
    struct Range {
        std::size_t offset = 0;
        std::size_t length = 0;
        bool loop = false;
    };
    bool Has(SoundId id) const { return id >= 0 && static_cast<std::size_t>(id) < _ranges.size(); }

    int _sampleRate;
    std::vector<float> _samples;
    std::vector<Range> _ranges;
};

}  // namespace engine
