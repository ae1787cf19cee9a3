#include "game/services/sound.h"

#include <array>
#include <cstdint>

#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/save/save_manager.h"

namespace {

// The frame each effect last played in, kept by the world so that a new world starts afresh.
class SoundThrottle final : public engine::WorldSystem {
public:
    void Step(engine::World&, float) override {}

    // True the first time an effect is asked for in a frame.
    bool Allow(engine::SoundEffect effect, std::int64_t frame) {
        std::int64_t& last = _lastFrame[static_cast<std::size_t>(effect)];
        if (last == frame) return false;
        last = frame;
        return true;
    }

private:
    std::array<std::int64_t, engine::kSoundEffectCount> _lastFrame = [] {
        std::array<std::int64_t, engine::kSoundEffectCount> frames{};
        frames.fill(-1);
        return frames;
    }();
};

}  // namespace

bool Sound::IsOn() {
    // A scene without a save manager plays as a fresh install, whose sound is on.
    const SaveManager* save = SaveManager::Instance.Get();
    return !save || save->SettingsState.IsSoundOn();
}

void Sound::Play(engine::SoundEffect effect, float rate) {
    if (!IsOn()) return;
    if (engine::World::HasCurrent()) {
        engine::World& world = engine::World::Current();
        if (!world.SystemOf<SoundThrottle>(engine::SystemPhase::Effects).Allow(effect, world.FrameCount())) return;
    }
    if (engine::Trace::Enabled()) engine::Trace::Event("sound").Field("name", engine::SoundEffectName(effect));
    engine::Audio().Play({effect, 1.0f, rate});
}
