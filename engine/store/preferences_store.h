// The preferences store: string keys to string values, kept in memory and flushed to a backend
// (a JSON file in the data directory, or nothing at all for tests and tools) on Save.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
class PreferencesBackend;
}

class PreferencesStore {
public:
    // Ordered so that the saved file and the flush order are the same on every run.
    using Values = std::map<std::string, std::string, std::less<>>;

    PreferencesStore(std::unique_ptr<detail::PreferencesBackend> backend, Values initial);
    virtual ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Flushes everything to the backend. False plus a logged error when it cannot be written;
    // the values stay in memory and the keys stay pending for the next Save.
    bool Save();

    // Called once per key written by a Save (keys set since the previous successful Save, in key
    // order), after the write has succeeded.
    void SetFlushListener(std::function<void(std::string_view key)> listener);

private:
    std::unique_ptr<detail::PreferencesBackend> _backend;
    Values _values;
    std::set<std::string, std::less<>> _pendingKeys;
    std::function<void(std::string_view key)> _flushListener;
};

// Opens DIR/preferences.json, creating DIR if missing. A file that cannot be parsed (not JSON, not an
// object of strings) is renamed aside to preferences.json.damaged-<UTC time, e.g. 20261223T101500Z>
// with a warning naming the new file, and the store starts empty. Never returns null: when the folder
// or file cannot be used (or `dir` is empty) the error is logged and every Save reports it.
std::unique_ptr<PreferencesStore> OpenFileStore(const std::filesystem::path& dir);

// A store whose Save always succeeds and keeps the data only in memory (tests and tools).
std::unique_ptr<PreferencesStore> OpenMemoryStore();

// The process-wide store the game uses: an in-memory one until SetPreferences installs another.
PreferencesStore& Preferences();
// Installs the process-wide store; null puts back a fresh in-memory one.
void SetPreferences(std::unique_ptr<PreferencesStore> store);

// The data directory: cliDir if given, else $HOOPSTACK_DATA_DIR, else $XDG_DATA_HOME/hoopstack, else
// $HOME/.local/share/hoopstack. Empty values are skipped, and so is a relative $XDG_DATA_HOME.
// Returns an empty path plus a logged error when none can be found.
std::filesystem::path ResolveDataDir(std::optional<std::string> cliDir);

}  // namespace engine
