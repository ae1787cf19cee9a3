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
    // Called just before each Write: what the backing file holds when someone else has changed it since
    // this process last read or wrote it (nullopt: unchanged, gone, or nothing to read).
    virtual std::optional<PreferencesStore::Values> ChangedBehindUs() { return std::nullopt; }
};

std::unique_ptr<PreferencesBackend> MakeMemoryBackend();

inline std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// The entries of a store file. Nullopt when the text does not open as a JSON object; otherwise every
// complete entry whose key and value are readable strings, plus a description of each entry that is not
// (its key when readable, never its value), the keys that appear more than once, and where the text
// breaks off when it is cut short or broken.
struct StoreText {
    PreferencesStore::Values values;
    std::vector<std::string> unreadable;
    std::vector<std::string> repeated;
    std::optional<std::size_t> brokenAt;

    // Nothing of the file was lost in reading it.
    bool Whole() const { return unreadable.empty() && repeated.empty() && !brokenAt; }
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
