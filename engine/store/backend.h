// Internals of the preferences store: where a Save goes, the reader of the store file, and the test
// seam in the file backend.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/store/preferences_store.h"

namespace engine::detail {

class PreferencesBackend {
public:
    virtual ~PreferencesBackend() = default;
    // Writes the complete set of values. False with `error` saying why (naming the file) when it
    // cannot; the backend has already logged it, once per spell of trouble.
    virtual bool Write(const PreferencesStore::Values& values, std::string& error) = 0;
};

std::unique_ptr<PreferencesBackend> MakeMemoryBackend();

inline std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// The entries of a store file. Nullopt when the text is not one JSON object; otherwise every entry
// whose key and value are readable strings, plus a description of each entry that is not (its key
// when readable, never its value).
struct StoreText {
    PreferencesStore::Values values;
    std::vector<std::string> unreadable;
};
std::optional<StoreText> ReadStoreText(std::string_view bytes);

// The largest store file read; the game's records take a few hundred bytes.
inline constexpr std::size_t kMaxStoreFileBytes = 4u << 20;

// Called by a file Save after the temporary file is written and synced, just before it is renamed
// over the store. Returning false stops the Save right there, as if the process had died: no
// rename, no clean-up, no log line, and Save returns false. Empty (the default) lets every Save run.
using BeforeRenameHook = std::function<bool(const std::filesystem::path& tempFile)>;
void SetBeforeRenameHook(BeforeRenameHook hook);

}  // namespace engine::detail
