// The recipes of the game's sounds: each renders its samples at a sample rate, as the engine's sound
// registry asks (engine/audio/sound_registry.h).
#pragma once

#include <vector>

#include "game/art/game_sounds.h"

void RenderEffect(SoundEffect effect, int sampleRate, std::vector<float>& samples);
// The theme: F major, 112 beats a minute, eight bars of four (about 17 s), a bass, a lead, soft chords
// on the off-beats and a light beat, rendered as a seamless loop.
void RenderThemeMusic(int sampleRate, std::vector<float>& samples);
