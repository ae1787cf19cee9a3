// The game's sounds, asked for at its events (a ball joins the stack, a shot is thrown, ...), and its
// music. An effect plays only while the settings record has sound on, read at every call so that a
// change is heard at once; each one played writes a `sound` trace event with the effect's name
// (headless runs play nothing but still trace). One effect of a kind per frame: ten balls joining in one
// frame are one join, not ten at once; the machine, which swallows balls in quick runs, sounds at
// most every kMachineGapSeconds. The theme plays while the music record has music on (whatever the
// sound switch says: they are the player's two choices); each start and stop writes a `music` trace
// event.
#pragma once

#include "game/art/game_sounds.h"

class Sound {
public:
    static constexpr double kMachineGapSeconds = 0.3;

    // `rate` raises (above 1) or lowers the effect's pitch.
    static void Play(SoundEffect effect, float rate = 1.0f);
    static bool IsOn();
    static bool IsMusicOn();
    // Starts or stops the theme to match the music record (MusicPlayer calls it every frame).
    static void FollowMusicSetting();
};
