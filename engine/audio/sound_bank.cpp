/*
 * Renders each definition into its own buffer, then joins the buffers into one block in which a
 * sound is an offset and a length.
 */
#include "engine/audio/sound_bank.h"

#include <algorithm>
#include <cmath>

namespace engine {

SoundBank::SoundBank(const std::vector<SoundDefinition>& sounds, int sampleRate)
    : _sampleRate(std::clamp(sampleRate, 8000, 192000)) {
    std::vector<std::vector<float>> rendered(sounds.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        // A definition without a recipe still gets a range, an empty one, so that later ids keep
        // matching their indices.
        if (sounds[i].render) sounds[i].render(_sampleRate, rendered[i]);
        // A recipe's slip (a NaN, a sample past full scale) must not reach the speakers.
        for (float& s : rendered[i]) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        _ranges.push_back({total, rendered[i].size(), sounds[i].loop});
        total += rendered[i].size();
    }
    _samples.reserve(total);
    // Must follow the order of the loop above, which fixed the offsets.
    for (const std::vector<float>& samples : rendered) _samples.insert(_samples.end(), samples.begin(), samples.end());
}

std::span<const float> SoundBank::Samples(SoundId id) const {
    if (!Has(id)) return {};
    const Range& range = _ranges[static_cast<std::size_t>(id)];
    return std::span<const float>(_samples).subspan(range.offset, range.length);
}

}  // namespace engine
