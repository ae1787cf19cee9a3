// The game's sounds: its ten effects and its music, made in code (game/art/effect_recipes.cpp,
// game/art/theme_music.cpp) and registered into the engine's sound registry by name. The names are
// what the trace's `sound` events carry.
#pragma once

#include <string_view>

#include "engine/audio/audio.h"

enum class SoundEffect : int { Join, Hit, Machine, Shot, Basket, Miss, Tap, Landing, Win, Lose };
inline constexpr int kSoundEffectCount = 10;

// "join", "hit", ...; "?" for a value outside the list.
std::string_view SoundEffectName(SoundEffect effect);

// Registers every sound of the game (again: the same ids). Start-up calls it; the lookups below call it
// too, so a test world that never started the game still hears the game's sounds.
void RegisterGameSounds();
engine::SoundId SoundIdOf(SoundEffect effect);
// The loop that plays under the whole game.
engine::SoundId ThemeMusic();
