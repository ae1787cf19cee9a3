// Sound effects through SDL's audio on the desktop: the default output device, fed by SDL's audio
// callback from the mixer. The game thread only posts requests into a lock-free queue that the
// callback drains, so a frame never waits for audio.
#pragma once

#include <memory>

#include "engine/audio/audio.h"

namespace engine {

// The device's backend, or, where there is no audio device (a machine without a sound card, a CI
// runner under Xvfb), a silent one after a single warning in the log.
std::unique_ptr<AudioBackend> OpenSdlAudio();

}  // namespace engine
