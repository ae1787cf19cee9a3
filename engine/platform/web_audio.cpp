#include "engine/platform/web_audio.h"

#include <array>

extern "C" {
// web/glue/library_hoopstack.js
void hoopstack_audio_load(const float* samples, const int* offsets, const int* lengths, int count, int sampleRate,
                          int voices);
void hoopstack_audio_play(int effect, float gain, float rate);
}

namespace engine {

WebAudioBackend::WebAudioBackend() {
    std::array<int, kSoundEffectCount> offsets{}, lengths{};
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        offsets[static_cast<std::size_t>(i)] = static_cast<int>(_bank.Offset(effect));
        lengths[static_cast<std::size_t>(i)] = static_cast<int>(_bank.Samples(effect).size());
    }
    hoopstack_audio_load(_bank.AllSamples().data(), offsets.data(), lengths.data(), kSoundEffectCount,
                         _bank.SampleRate(), Mixer::kVoices);
}

void WebAudioBackend::Play(const PlayRequest& asked) {
    const PlayRequest request = Held(asked);
    if (request.gain > 0) hoopstack_audio_play(static_cast<int>(request.effect), request.gain, request.rate);
}

}  // namespace engine
