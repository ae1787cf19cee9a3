/*
 * Keeps one audio backend per set of services, silent until another is installed, and holds play
 * requests to their allowed ranges.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/core/services.h"

namespace engine {
namespace {

struct InstalledAudio final : Services::Part {
    std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
};

std::unique_ptr<AudioBackend>& Installed(Services& services) { return services.Of<InstalledAudio>().backend; }

}  // namespace

PlayRequest Held(PlayRequest request) {
    // NaN fails every comparison: it falls to the safe end.
    request.gain = request.gain >= 0 ? std::min(request.gain, 1.0f) : 0.0f;
    // A rate of 3 becomes 2; 0.1 and NaN become 0.5.
    request.rate = request.rate >= kMinPlaybackRate ? std::min(request.rate, kMaxPlaybackRate) : kMinPlaybackRate;
    if (request.sound < 0) request.gain = 0;
    return request;
}

// Replacing destroys the previous backend, so references from Audio() must not be kept across this
// call.
void SetAudioBackend(Services& services, std::unique_ptr<AudioBackend> backend) {
    Installed(services) = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

void SetAudioBackend(std::unique_ptr<AudioBackend> backend) { SetAudioBackend(Services::Current(), std::move(backend)); }

AudioBackend& Audio() { return *Installed(Services::Current()); }

}  // namespace engine
