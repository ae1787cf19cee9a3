// The preferences store of the browser build: every key lives in the page's localStorage under
// `prefix` (e.g. "hoopstack.GameSave"), one entry per key, so a player can see and clear them in the
// browser's own tools.
//
// When storage cannot be used (disabled by the browser or its settings, private modes that refuse it,
// or full), a warning says so once and the game plays on from the values in memory; a later Save that
// works again writes everything that is pending.
#pragma once

#include <memory>
#include <string>

#include "engine/store/preferences_store.h"

namespace engine {

// Never null. The values already stored under `prefix` are its initial contents.
std::unique_ptr<PreferencesStore> OpenWebStore(const std::string& prefix);

}  // namespace engine
