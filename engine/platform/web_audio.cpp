/*
 * Renders the sounds into one bank and passes the page a single block of samples with a table
 * entry for each sound; after that only ids, gains and rates cross over. Whether the bank exists
 * decides if a call reaches the page.
 */
#include "engine/platform/web_audio.h"

#include <vector>

#include "engine/audio/mixer.h"

extern "C" {
// web/glue/library_hoopstack.js
void hoopstack_audio_load(const float* samples, const int* offsets, const int* lengths, const int* loops, int count,
                          int sampleRate, int voices, float effectGain, float duckGain);
void hoopstack_audio_play(int sound, float gain, float rate);
void hoopstack_audio_music(int loop);
}

namespace engine {

void WebAudioBackend::Prepare() {
    if (_bank) return;
    const SoundBank& bank = _bank.emplace(RegisteredSounds());
    std::vector<int> offsets, lengths, loops;
    for (SoundId id = 0; id < bank.Count(); ++id) {
        // Ids run from 0 without gaps, so an id is also its index in all three tables.
        offsets.push_back(static_cast<int>(bank.Offset(id)));
        lengths.push_back(static_cast<int>(bank.Samples(id).size()));
        loops.push_back(bank.IsLoop(id) ? 1 : 0);
    }
    hoopstack_audio_load(bank.AllSamples().data(), offsets.data(), lengths.data(), loops.data(), bank.Count(),
                         bank.SampleRate(), Mixer::kVoices, Mixer::kMasterGain, Mixer::kDuckGain);
    hoopstack_audio_music(_music);
}

void WebAudioBackend::Play(const PlayRequest& asked) {
    if (!_bank) return;
    const PlayRequest request = Held(asked);
    // Silent, looping and empty sounds are stopped here and never reach the page.
    if (request.gain > 0 && !_bank->IsLoop(request.sound) && !_bank->Samples(request.sound).empty())
        hoopstack_audio_play(request.sound, request.gain, request.rate);
}

void WebAudioBackend::Music(SoundId loop) {
    if (loop == _music) return;
    // Keeps the id as asked, even for a sound that is no loop, so repeating the request returns
    // above.
    _music = loop;
    if (_bank) hoopstack_audio_music(_bank->IsLoop(loop) ? loop : kNoSound);
}

}  // namespace engine
