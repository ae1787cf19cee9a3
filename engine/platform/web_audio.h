// Sound through Web Audio in the browser. The registered sounds are rendered here, by the same synth
// as the desktop's, and handed to the page once; the page makes its AudioContext on the first touch,
// click or key (browsers start audio only then) and plays each effect as a buffer source, a fixed
// number at once, the oldest faded out when a new one needs its place, and the music as a looping
// source that ducks under the effects, all through a limiter. Until the sounds are prepared and the
// page has been touched, effects are dropped; the music asked for is remembered and starts then.
#pragma once

#include <optional>

#include "engine/audio/audio.h"
#include "engine/audio/sound_bank.h"

namespace engine {

class WebAudioBackend final : public AudioBackend {
public:
    // Renders the registered sounds and hands them to the page, once. It takes a few tens of
    // milliseconds, so the page's program calls it after its first frame is on screen rather than before.
    void Prepare();
    void Play(const PlayRequest& request) override;
    void Music(SoundId loop) override;

private:
    std::optional<SoundBank> _bank;
    SoundId _music = kNoSound;
};

}  // namespace engine
