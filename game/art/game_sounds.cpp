/*
 * Registers the effects and the theme with the engine and keeps the ids it returns in one
 * process-wide table. SoundIdOf and ThemeMusic reach that table through Lookup, which registers on
 * first use.
 */
#include "game/art/game_sounds.h"

#include <array>
#include <string>

#include "engine/audio/sound_registry.h"
#include "game/art/sound_recipes.h"

namespace {

// In the order of SoundEffect, whose value is the index.
constexpr std::array<std::string_view, kSoundEffectCount> kNames = {
    "join", "hit", "machine", "shot", "basket", "miss", "tap", "landing", "win", "lose"};
constexpr std::string_view kThemeName = "theme";

struct Ids {
    std::array<engine::SoundId, kSoundEffectCount> effects{};
    engine::SoundId theme = engine::kNoSound;
    bool registered = false;
};

Ids& Registered() {
    static Ids ids;
    return ids;
}

// Tests may come here without start-up having run, so the flag is checked on each lookup.
const Ids& Lookup() {
    if (!Registered().registered) RegisterGameSounds();
    return Registered();
}

}  // namespace

std::string_view SoundEffectName(SoundEffect effect) {
    const int index = static_cast<int>(effect);
    return index >= 0 && index < kSoundEffectCount ? kNames[static_cast<std::size_t>(index)] : std::string_view("?");
}

void RegisterGameSounds() {
    Ids& ids = Registered();
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        // Each renderer captures its own effect by value, as the loop variable is gone when the
        // samples are made.
        ids.effects[static_cast<std::size_t>(i)] = engine::RegisterSound(
            {std::string(SoundEffectName(effect)),
             [effect](int sampleRate, std::vector<float>& samples) { RenderEffect(effect, sampleRate, samples); },
             false});
    }
    ids.theme = engine::RegisterSound({std::string(kThemeName), &RenderThemeMusic, true});
    ids.registered = true;
}

engine::SoundId SoundIdOf(SoundEffect effect) {
    const int index = static_cast<int>(effect);
    // The range is checked before Lookup, so a bad value gives kNoSound without registering
    // anything.
    return index >= 0 && index < kSoundEffectCount ? Lookup().effects[static_cast<std::size_t>(index)] : engine::kNoSound;
}

engine::SoundId ThemeMusic() { return Lookup().theme; }
