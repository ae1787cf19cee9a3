/*
 * Maps effects to and from their names, bounds play requests, and keeps the single backend that
 * Audio hands out.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// Indexed by the SoundEffect value, so the order must match the enum.
constexpr std::array<std::string_view, kSoundEffectCount> kNames = {
    "join", "hit", "machine", "shot", "basket", "miss", "tap", "landing", "win", "lose"};

// Built on first use, so it is ready even for a call made during static initialisation.
std::unique_ptr<AudioBackend>& Installed() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    return backend;
}

}  // namespace

std::string_view SoundEffectName(SoundEffect effect) {
    const int index = static_cast<int>(effect);
    return index >= 0 && index < kSoundEffectCount ? kNames[static_cast<std::size_t>(index)] : std::string_view("?");
}

std::optional<SoundEffect> SoundEffectNamed(std::string_view name) {
    for (int i = 0; i < kSoundEffectCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<SoundEffect>(i);
    return std::nullopt;
}

PlayRequest Held(PlayRequest request) {
    // NaN fails every comparison: it falls to the safe end.
    request.gain = request.gain >= 0 ? std::min(request.gain, 1.0f) : 0.0f;
    request.rate = request.rate >= kMinPlaybackRate ? std::min(request.rate, kMaxPlaybackRate) : kMinPlaybackRate;
    // Gain 0 silences an unknown effect, and Mixer::Start drops such a request before it takes a
    // voice.
    if (static_cast<int>(request.effect) < 0 || static_cast<int>(request.effect) >= kSoundEffectCount)
        request.gain = 0;
    return request;
}

void SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
    // Assigning destroys the previous backend, so a reference taken from Audio() earlier must not
    // be used after this.
    Installed() = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

AudioBackend& Audio() { return *Installed(); }

}  // namespace engine
