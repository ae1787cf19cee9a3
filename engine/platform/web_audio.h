// Sound effects through Web Audio in the browser. The effects are rendered here, by the same synth
// as the desktop's, and handed to the page once; the page makes its AudioContext on the first touch,
// click or key (browsers start audio only then) and plays each request as a buffer source, a fixed
// number at once, the oldest faded out when a new one needs its place, all through a limiter. Until
// the effects are prepared and the page has been touched, requests are dropped.
#pragma once

#include <optional>

#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

namespace engine {

class WebAudioBackend final : public AudioBackend {
public:
    // Renders the effects and hands them to the page, once. It takes a few tens of milliseconds, so the
    // page's program calls it after its first frame is on screen rather than before.
    void Prepare();
    void Play(const PlayRequest& request) override;

private:
    std::optional<EffectBank> _bank;
};

}  // namespace engine
