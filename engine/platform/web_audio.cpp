/*
 * Renders the effects once, hands the page their samples with an offset and a length for each, and
 * from then on plays an effect by sending only its enum value, gain and rate. That value is also
 * the effect's index in the two tables.
 */
#include "engine/platform/web_audio.h"

#include <array>

extern "C" {
// web/glue/library_hoopstack.js
void hoopstack_audio_load(const float* samples, const int* offsets, const int* lengths, int count, int sampleRate,
                          int voices);
void hoopstack_audio_play(int effect, float gain, float rate);
}

namespace engine {

void WebAudioBackend::Prepare() {
    if (_bank) return;
    const EffectBank& bank = _bank.emplace();
    std::array<int, kSoundEffectCount> offsets{}, lengths{};
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        offsets[static_cast<std::size_t>(i)] = static_cast<int>(bank.Offset(effect));
        lengths[static_cast<std::size_t>(i)] = static_cast<int>(bank.Samples(effect).size());
    }
    hoopstack_audio_load(bank.AllSamples().data(), offsets.data(), lengths.data(), kSoundEffectCount,
                         bank.SampleRate(), Mixer::kVoices);
}

void WebAudioBackend::Play(const PlayRequest& asked) {
    if (!_bank) return;
    const PlayRequest request = Held(asked);
    // The gain tested is the one Held returns, not the one asked for; at zero or below, nothing is
    // sent.
    if (request.gain > 0) hoopstack_audio_play(static_cast<int>(request.effect), request.gain, request.rate);
}

}  // namespace engine
