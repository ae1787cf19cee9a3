/*
 * Keeps the definitions in one process-wide list where a sound's id is its index, so entries are
 * replaced or appended but not removed.
 */
#include "engine/audio/sound_registry.h"

namespace engine {
namespace {

std::vector<SoundDefinition>& Registry() {
    // Built on the first call, so it exists whenever a registration comes.
    static std::vector<SoundDefinition> sounds;
    return sounds;
}

}  // namespace

SoundId RegisterSound(SoundDefinition definition) {
    std::vector<SoundDefinition>& sounds = Registry();
    // Looked up before the move below, which takes the name away.
    const SoundId known = FindSound(definition.name);
    if (known != kNoSound) {
        sounds[static_cast<std::size_t>(known)] = std::move(definition);
        return known;
    }
    sounds.push_back(std::move(definition));
    return static_cast<SoundId>(sounds.size() - 1);
}

SoundId FindSound(std::string_view name) {
    const std::vector<SoundDefinition>& sounds = Registry();
    for (std::size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].name == name) return static_cast<SoundId>(i);
    return kNoSound;
}

std::string_view SoundName(SoundId id) {
    const std::vector<SoundDefinition>& sounds = Registry();
    // The view points into the registry's own string, so use it before the next RegisterSound,
    // which may move or replace that string.
    return id >= 0 && static_cast<std::size_t>(id) < sounds.size() ? std::string_view(sounds[static_cast<std::size_t>(id)].name)
                                                                    : std::string_view();
}

const std::vector<SoundDefinition>& RegisteredSounds() { return Registry(); }

}  // namespace engine
