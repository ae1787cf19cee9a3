// Internals of the preferences store: where a Save goes, and the test seam in the file backend.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/store/preferences_store.h"

namespace engine::detail {

class PreferencesBackend {
public:
    virtual ~PreferencesBackend() = default;
    // Writes the complete set of values; false with a logged error when it cannot.
    virtual bool Write(const PreferencesStore::Values& values) = 0;
};

std::unique_ptr<PreferencesBackend> MakeMemoryBackend();

// Called by a file Save after the temporary file is written and synced, just before it is renamed
// over the store. Returning false stops the Save right there, as if the process had died: no
// rename, no clean-up, no log line, and Save returns false. Empty (the default) lets every Save run.
using BeforeRenameHook = std::function<bool(const std::filesystem::path& tempFile)>;
void SetBeforeRenameHook(BeforeRenameHook hook);

}  // namespace engine::detail
