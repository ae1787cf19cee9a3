// The sounds a game plays, registered by name at start-up: each a recipe that renders its samples for
// the output's sample rate, so the engine holds no sound of its own and a backend renders them all
// once it knows its rate. A registered sound keeps its id for the process's life; registering a name
// again replaces its recipe under the same id (a second runtime in one process registers again).
// Registration is the main thread's, before a backend takes its copy (RegisteredSounds).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {

// Writes the sound's mono samples (in -1..1) at `sampleRate` into `samples`, which comes empty.
using SoundRecipe = std::function<void(int sampleRate, std::vector<float>& samples)>;

struct SoundDefinition {
    std::string name;
    SoundRecipe render;
    // Music: its last sample runs straight on into its first, and it plays until told to stop.
    bool loop = false;
};

SoundId RegisterSound(SoundDefinition definition);
// kNoSound when no sound has the name.
SoundId FindSound(std::string_view name);
// "" for an id that names no sound.
std::string_view SoundName(SoundId id);
// Every registered sound, in id order.
const std::vector<SoundDefinition>& RegisteredSounds();

}  // namespace engine
