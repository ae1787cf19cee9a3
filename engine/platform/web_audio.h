// Sound effects through Web Audio in the browser. The effects are rendered here, by the same synth
// as the desktop's, and handed to the page once; the page makes its AudioContext on the first touch,
// click or key (browsers start audio only then) and plays each request as a buffer source, a fixed
// number at once, the oldest faded out when a new one needs its place, all through a limiter. Until
// the page has been touched, requests are dropped.
#pragma once

#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

namespace engine {

class WebAudioBackend final : public AudioBackend {
public:
    WebAudioBackend();
    void Play(const PlayRequest& request) override;

private:
    EffectBank _bank;
};

}  // namespace engine
