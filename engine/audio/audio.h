// Sounds: the short effects and the looped music a game registers by name (sound_registry.h), made in
// code (synth.h), rendered once at the output's rate (sound_bank.h), mixed without clicks (mixer.h) and
// played by a backend the platform installs at start-up (an SDL audio device on the desktop, Web Audio
// in the browser). The default backend plays nothing, as headless runs want. A backend's calls never
// block the frame: they only hand the request on.
#pragma once

#include <memory>

namespace engine {

class Services;

// A registered sound: its index in the registry.
using SoundId = int;
inline constexpr SoundId kNoSound = -1;

// What the game asks for: a sound, its loudness (0..1) and its playback rate (1 as rendered; 2 an
// octave up), both held to what the mixer accepts.
struct PlayRequest {
    SoundId sound = kNoSound;
    float gain = 1;
    float rate = 1;
};
inline constexpr float kMinPlaybackRate = 0.5f;
inline constexpr float kMaxPlaybackRate = 2.0f;
// NaN and out-of-range values held to the ranges; no sound (or a negative id) plays silently.
PlayRequest Held(PlayRequest request);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts an effect. Called by the game thread; must return at once.
    virtual void Play(const PlayRequest& request) = 0;
    // The loop that plays under the effects from now on, faded in; kNoSound fades it out. Asking for
    // the loop already playing changes nothing, so it runs on unbroken across a scene load.
    virtual void Music(SoundId loop) = 0;
};

// Plays nothing (headless runs, a desktop without an audio device).
class SilentAudioBackend final : public AudioBackend {
public:
    void Play(const PlayRequest&) override {}
    void Music(SoundId) override {}
};

// Installs the backend that plays every later request of the current world's services; null puts the
// silent one back.
void SetAudioBackend(std::unique_ptr<AudioBackend> backend);
void SetAudioBackend(Services& services, std::unique_ptr<AudioBackend> backend);
AudioBackend& Audio();

}  // namespace engine
