/*
 * Polls every frame; Sound touches the audio only when the switch changed.
 */
#include "game/services/music_player.h"

#include "game/services/sound.h"

void MusicPlayer::Update() { Sound::FollowMusicSetting(); }
