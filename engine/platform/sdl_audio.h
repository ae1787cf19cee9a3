// Sound through SDL's audio on the desktop: the default output device, fed by SDL's audio callback from
// the mixer. The device opens on a thread of its own, where the sounds are also rendered at its rate,
// so neither stands in front of the window's first frame (opening takes a tenth of a second on a
// machine without a sound server). The game thread only posts requests into a lock-free queue that
// the callback drains, so a frame never waits for audio; effects asked for before the device runs are
// dropped, the music asked for meanwhile starts with it. Where there is no audio device (a machine
// without a sound card, a CI runner under Xvfb) the game plays silently after a single warning, given
// on the game thread at its next request.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/sound_registry.h"

namespace engine {

class SdlAudio final : public AudioBackend {
public:
    // Starts opening the device with these sounds (usually RegisteredSounds()); returns at once.
    static std::unique_ptr<SdlAudio> Start(std::vector<SoundDefinition> sounds);
    // Waits for the opening, then closes the device (after a callback under way).
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Play(const PlayRequest& request) override;
    void Music(SoundId loop) override;
    // Waits until the device runs or has failed; true when it plays. Gives the warning of a failure.
    bool WaitUntilStarted();

    struct State;

private:
    SdlAudio();
    // The warning of a failed opening, once, when the opening has ended.
    void ReportOnce();

    std::unique_ptr<State> _state;
};

}  // namespace engine
