/*
 * Builds the replay's store by copying each of the player's entries and then rewriting "GameSave"
 * in the copy with the replay's level. The player's store is only read.
 */
#include "game/replay/replay_store.h"

#include <algorithm>

#include "game/save/helper.h"
#include "game/save/save_states.h"

std::unique_ptr<engine::PreferencesStore> ReplayStoreFor(const engine::Replay& replay, const engine::PreferencesStore& player) {
    std::unique_ptr<engine::PreferencesStore> store = engine::OpenMemoryStore();
    for (const std::string& key : player.Keys()) store->SetString(key, player.GetString(key));
    // The player's progress record as it stands (defaults when it is missing or unreadable), at the level.
    GameSaveState progress;
    if (const std::optional<std::string> text = Helper::Decrypt(player.GetString("GameSave")))
        if (std::optional<GameSaveState> stored = Helper::Deserialize<GameSaveState>(*text)) progress = *stored;
    // A level of 0 or less becomes 1, and one above kMaxLastLevel becomes kMaxLastLevel.
    progress.LastLevel(std::clamp(replay.level, 1, kMaxLastLevel));
    if (const std::optional<std::string> text = Helper::Encrypt(Helper::Serialize(progress))) store->SetString("GameSave", *text);
    store->Save();
    return store;
}
