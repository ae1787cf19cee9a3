/*
 * Sets the music flag and requests a save even when unchanged.
 */
#include "game/save/music_save_state.h"

#include "game/save/save_manager.h"

void MusicSaveState::IsMusicOn(bool value) {
    isMusicOn = value;
    if (SaveManager* manager = SaveManager::Instance.Get()) manager->SaveMusicSettings();
}
