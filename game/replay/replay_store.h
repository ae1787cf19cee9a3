// The store a replay plays on: a copy in memory of the player's, whose progress record says the
// replay's level, so the game lays that level's road; what the replay then saves goes nowhere.
#pragma once

#include <memory>

#include "engine/replay/replay.h"
#include "engine/store/preferences_store.h"

std::unique_ptr<engine::PreferencesStore> ReplayStoreFor(const engine::Replay& replay, const engine::PreferencesStore& player);
