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
#include <vector>

namespace engine {

class Services;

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
    // Every key held, in key order.
    std::vector<std::string> Keys() const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Flushes everything to the backend. False plus a logged error when it cannot be written;
    // the values stay in memory and the keys stay pending for the next Save. A file that already holds
    // exactly these bytes is not written again.
    bool Save();
    // Why the latest Save wrote nothing (naming the file); empty when it wrote or none was tried.
    const std::string& SaveError() const { return _saveError; }
    // From now on every Save writes nothing and fails with `reason`: the values live in memory only.
    // For a caller that must not write over what the store holds; it says why itself.
    void KeepInMemory(std::string reason);

    // Called by a Save that finds the file changed by someone else since this store last read or wrote
    // it, with what the file holds now, before anything is written. Keys only the file holds are already
    // added; the handler sets the keys whose two values it can combine.
    void SetMergeHandler(std::function<void(const Values& onDisk)> handler);

    // Called once per key written by a Save (keys set since the previous successful Save, in key
    // order), after the write has succeeded; inside a WriteBatch, at the Save that hands it over.
    void SetFlushListener(std::function<void(std::string_view key)> listener);

    // While one lives, a Save hands its keys over and writes nothing; when the outermost batch ends,
    // everything goes out in one write if any Save asked for one. The records one moment changes then
    // land together, in one replace of the file, instead of one after another. A write that fails there
    // logs and sets SaveError as any Save's would, and its keys stay pending for the next Save.
    class [[nodiscard]] WriteBatch {
    public:
        explicit WriteBatch(PreferencesStore& store);
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        PreferencesStore& _store;
    };

private:
    bool Flush();


    std::unique_ptr<detail::PreferencesBackend> _backend;
    Values _values;
    std::set<std::string, std::less<>> _pendingKeys;
    std::function<void(std::string_view key)> _flushListener;
    std::function<void(const Values& onDisk)> _mergeHandler;
    std::string _saveError;
    std::string _memoryOnly;
    int _batchDepth = 0;
    bool _batchAsked = false;
    // Keys a Save inside a batch handed over, not yet on disk.
    std::set<std::string, std::less<>> _heldKeys;
};

// Opens DIR/preferences.json to play on it, creating DIR if missing, and holds DIR's lock (one writing
// run per folder, folder_lock.h) while the store lives. Null with `error` set only when another run
// (another process, or another runtime's services in this one) holds the folder. A file that does not even open as a JSON object (or is larger than 4 MiB) is renamed
// aside to preferences.json.damaged-<UTC time, e.g. 20261223T101500Z> with a warning naming the new
// file, and the store starts empty. When reading it loses or sets aside anything (an entry whose value is
// not a string or whose bytes are not UTF-8, a repeated key, a file cut short or broken part way) a copy
// of the file as it was is kept under that name, a warning says what, and every other entry loads: the
// last of a repeated key, with an earlier value under "<key>.duplicate", and every entry before a break.
// A byte-order mark before the object and NUL bytes after it are taken as the JSON library takes them.
// When the folder or file cannot be used (or `dir` is empty, or the file is a symbolic link, which a
// save would replace) every Save fails with the reason, logged once. A Save never writes more than the
// store reads back, and finds out first whether another program changed the file (see SetMergeHandler).
std::unique_ptr<PreferencesStore> OpenFileStore(const std::filesystem::path& dir, std::string& error);
// The same, for tools and tests: a folder in use gives a logged error and a store that never saves.
std::unique_ptr<PreferencesStore> OpenFileStore(const std::filesystem::path& dir);
// Reads DIR/preferences.json to look at it: nothing is created, moved or locked, and every Save fails.
// Null with `error` set when DIR is missing or the file cannot be read as a store at all; unreadable
// entries are left out with a warning.
std::unique_ptr<PreferencesStore> OpenFileStoreReadOnly(const std::filesystem::path& dir, std::string& error);

// Empty when the program may write `output`; otherwise why not: it is (or links to) the store file of
// `dataDir`, one of its temporaries or damaged copies; it is named like a store file in any folder, or
// holds a store's JSON object of strings; or its folder is locked by another running copy of the game.
// Checked before any output is opened.
std::string StoreFileConflict(const std::filesystem::path& dataDir, const std::filesystem::path& output);

// A store whose Save always succeeds and keeps the data only in memory (tests and tools).
std::unique_ptr<PreferencesStore> OpenMemoryStore();

// The store the game uses, of the current world's services: an in-memory one until SetPreferences
// installs another.
PreferencesStore& Preferences();
// Installs the store of the current world's services; null puts back a fresh in-memory one.
void SetPreferences(std::unique_ptr<PreferencesStore> store);
// The same on given services (a runtime's, before its world exists).
PreferencesStore& Preferences(Services& services);
void SetPreferences(Services& services, std::unique_ptr<PreferencesStore> store);
// Takes the store out (to put back later), leaving a fresh in-memory one in its place.
std::unique_ptr<PreferencesStore> TakePreferences(Services& services);

// The data directory: cliDir if given, else $HOOPSTACK_DATA_DIR, else $XDG_DATA_HOME/hoopstack, else
// $HOME/.local/share/hoopstack. Empty values are skipped, and so is a relative $XDG_DATA_HOME.
// Returns an empty path plus a logged error when none can be found.
std::filesystem::path ResolveDataDir(std::optional<std::string> cliDir);

}  // namespace engine
