// The game's sound effects, asked for at its events (a ball joins the stack, a shot is thrown, ...).
// An effect plays only while the settings record has sound on, read at every call so that a change
// is heard at once; each one played writes a `sound` trace event with the effect's name (headless runs
// play nothing but still trace). One effect of a kind per frame: ten balls joining in one frame are
// one join, not ten at once.
#pragma once

#include "engine/audio/audio.h"

class Sound {
public:
    // `rate` raises (above 1) or lowers the effect's pitch.
    static void Play(engine::SoundEffect effect, float rate = 1.0f);
    static bool IsOn();
};
