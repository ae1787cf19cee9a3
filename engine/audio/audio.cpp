#include "engine/audio/audio.h"

#include <algorithm>

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& Installed() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    return backend;
}

}  // namespace

PlayRequest Held(PlayRequest request) {
    // NaN fails every comparison: it falls to the safe end.
    request.gain = request.gain >= 0 ? std::min(request.gain, 1.0f) : 0.0f;
    request.rate = request.rate >= kMinPlaybackRate ? std::min(request.rate, kMaxPlaybackRate) : kMinPlaybackRate;
    if (request.sound < 0) request.gain = 0;
    return request;
}

void SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
    Installed() = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

AudioBackend& Audio() { return *Installed(); }

}  // namespace engine
