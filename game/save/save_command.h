// `hoopstack save ...`: look into and craft stored save texts with the game's own codec.
//   dump           each record of the store as `KEY JSON`, or `KEY (missing)` / `KEY (unreadable)`
//   encode JSON    the stored text of a JSON text (encrypted as given)
//   decode TEXT    the JSON text of a stored text
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/store/preferences_store.h"

// `args` are the words after "save" (the data folder already taken out and opened as `store`).
// 0 on success; 1 with a message on `err` for a bad argument or a text that cannot be decoded.
int RunSaveCommand(const std::vector<std::string>& args, engine::PreferencesStore& store, std::ostream& out,
                   std::ostream& err);
