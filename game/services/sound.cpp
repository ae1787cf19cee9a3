#include "game/services/sound.h"

#include <array>
#include <cstdint>

#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/save/save_manager.h"

namespace {

// When each effect last played and whether the theme is playing, kept by the world so that a new world
// starts afresh and a scene load changes neither.
class SoundState final : public engine::WorldSystem {
public:
    void Step(engine::World&, float) override {}

    // False for a second request in the same frame, or for one within the effect's gap.
    bool Allow(SoundEffect effect, std::int64_t frame, double time) {
        Last& last = _last[static_cast<std::size_t>(effect)];
        if (last.frame == frame) return false;
        if (effect == SoundEffect::Machine && last.frame >= 0 && time - last.time < Sound::kMachineGapSeconds)
            return false;
        last = {frame, time};
        return true;
    }

    bool musicPlaying = false;

private:
    struct Last {
        std::int64_t frame = -1;
        double time = 0;
    };
    std::array<Last, kSoundEffectCount> _last{};
};

SoundState* State() {
    if (!engine::World::HasCurrent()) return nullptr;
    return &engine::World::Current().SystemOf<SoundState>(engine::SystemPhase::Effects);
}

}  // namespace

bool Sound::IsOn() {
    // A scene without a save manager plays as a fresh install, whose sound is on.
    const SaveManager* save = SaveManager::Instance.Get();
    return !save || save->SettingsState.IsSoundOn();
}

bool Sound::IsMusicOn() {
    const SaveManager* save = SaveManager::Instance.Get();
    return !save || save->MusicSettings.IsMusicOn();
}

void Sound::Play(SoundEffect effect, float rate) {
    if (!IsOn()) return;
    if (SoundState* state = State()) {
        const engine::World& world = engine::World::Current();
        if (!state->Allow(effect, world.FrameCount(), world.Time())) return;
    }
    if (engine::Trace::Enabled()) engine::Trace::Event("sound").Field("name", SoundEffectName(effect));
    engine::Audio().Play({SoundIdOf(effect), 1.0f, rate});
}

void Sound::FollowMusicSetting() {
    SoundState* state = State();
    if (!state) return;
    const bool on = IsMusicOn();
    if (on == state->musicPlaying) return;
    state->musicPlaying = on;
    if (engine::Trace::Enabled()) engine::Trace::Event("music").Field("playing", on);
    engine::Audio().Music(on ? ThemeMusic() : engine::kNoSound);
}
