/*
 * Changes a worn look and saves it, but does nothing when the id is already the current one,
 * sparing a write.
 */
#include "game/save/look_save_state.h"

#include "game/save/save_manager.h"

void LookSaveState::Ball(std::int32_t itemId) {
    if (ball == itemId) return;
    ball = itemId;
    Save();
}

void LookSaveState::Runner(std::int32_t itemId) {
    if (runner == itemId) return;
    runner = itemId;
    Save();
}

void LookSaveState::Save() const {
    if (SaveManager* manager = SaveManager::Instance.Get()) manager->SaveLooks();
}
