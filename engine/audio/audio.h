// Sound effects: the short sounds the game plays at its events, synthesised in code (synth.h), mixed
// without clicks (mixer.h) and played by a backend the platform installs at start-up (an SDL audio
// device on the desktop, Web Audio in the browser). The default backend plays nothing, as headless
// runs want. A backend's Play never blocks the frame: it only hands the request on.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace engine {

enum class SoundEffect : int { Join, Hit, Machine, Shot, Basket, Miss, Tap, Landing, Win, Lose };
inline constexpr int kSoundEffectCount = 10;

// The effect's name in the trace ("join", "hit", ...).
std::string_view SoundEffectName(SoundEffect effect);
std::optional<SoundEffect> SoundEffectNamed(std::string_view name);

// What the game asks for: an effect, its loudness (0..1) and its playback rate (1 as rendered; 2 an
// octave up), both held to what the mixer accepts.
struct PlayRequest {
    SoundEffect effect = SoundEffect::Join;
    float gain = 1;
    float rate = 1;
};
inline constexpr float kMinPlaybackRate = 0.5f;
inline constexpr float kMaxPlaybackRate = 2.0f;
PlayRequest Held(PlayRequest request);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Called by the game thread; must return at once.
    virtual void Play(const PlayRequest& request) = 0;
};

// Plays nothing (headless runs, a desktop without an audio device).
class SilentAudioBackend final : public AudioBackend {
public:
    void Play(const PlayRequest&) override {}
};

// Installs the backend that plays every later effect; null puts the silent one back.
void SetAudioBackend(std::unique_ptr<AudioBackend> backend);
AudioBackend& Audio();

}  // namespace engine
