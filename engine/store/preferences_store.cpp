/*
 * Edits change an in-memory map and note the keys they touch; nothing reaches the backend until a
 * save. Save either flushes at once or, while a batch is open, reports the noted keys and leaves
 * one write to the end of the outermost batch. A flush first takes in what another program wrote,
 * then writes the whole map, and only then reports keys. The free functions at the end keep one
 * store per Services object and never leave that slot null.
 */
#include "engine/store/preferences_store.h"

#include <utility>

#include "engine/core/services.h"
#include "engine/store/backend.h"

namespace engine {

PreferencesStore::PreferencesStore(std::unique_ptr<detail::PreferencesBackend> backend, Values initial)
    : _backend(std::move(backend)), _values(std::move(initial)) {}

PreferencesStore::~PreferencesStore() = default;

bool PreferencesStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

std::vector<std::string> PreferencesStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) keys.push_back(key);
    return keys;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    return it != _values.end() ? it->second : std::string(defaultValue);
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), std::string(value));
    } else {
        it->second.assign(value);
    }
    // Setting a key to the value it already has still marks it pending, so the next successful
    // save reports it.
    if (_pendingKeys.find(key) == _pendingKeys.end()) _pendingKeys.emplace(key);
}

void PreferencesStore::DeleteKey(std::string_view key) {
    if (auto it = _values.find(key); it != _values.end()) _values.erase(it);
    // A key set and deleted before a Save is never written, so it is never reported.
    if (auto it = _pendingKeys.find(key); it != _pendingKeys.end()) _pendingKeys.erase(it);
    // Left here, the key would return to the pending set if the batch's write failed, and be
    // reported though it is gone.
    if (auto it = _heldKeys.find(key); it != _heldKeys.end()) _heldKeys.erase(it);
}

void PreferencesStore::DeleteAll() {
    _values.clear();
    _pendingKeys.clear();
    _heldKeys.clear();
}

// Inside a batch, true means only that the keys were handed over; a later write failure shows up
// in SaveError.
bool PreferencesStore::Save() {
    if (!_memoryOnly.empty()) {
        _saveError = _memoryOnly;
        return false;
    }
    if (_batchDepth == 0) return Flush();
    _batchAsked = true;
    // The set is swapped out before the loop, so a listener that calls SetString fills a new
    // pending set instead of changing the one being walked.
    auto handed = std::exchange(_pendingKeys, {});
    for (const std::string& key : handed) {
        if (_flushListener) _flushListener(key);
        _heldKeys.insert(key);
    }
    return true;
}

bool PreferencesStore::Flush() {
    // This must come before the write, which would otherwise replace the other program's entries.
    // For a key both sides hold, try_emplace keeps our value.
    if (std::optional<Values> onDisk = _backend->ChangedBehindUs()) {
        // Someone else wrote the file since this store last read or wrote it: their entries are kept,
        // and whoever owns the values decides how theirs and ours come together.
        for (const auto& [key, value] : *onDisk) _values.try_emplace(key, value);
        if (_mergeHandler) _mergeHandler(*onDisk);
    }
    if (std::string error; !_backend->Write(_values, error)) {
        _saveError = error.empty() ? std::string("the preferences could not be saved") : std::move(error);
        // What a batch handed over is not on disk: it goes out (and is reported) with the next Save.
        _pendingKeys.merge(_heldKeys);
        // merge leaves behind keys that were already pending, so the leftovers are dropped here.
        _heldKeys.clear();
        return false;
    }
    _saveError.clear();
    // These keys were reported when the batch's Save handed them over, so they are not reported
    // again.
    _heldKeys.clear();
    // Taken out first so that a listener that sets keys again starts the next batch.
    auto written = std::exchange(_pendingKeys, {});
    if (_flushListener) {
        for (const std::string& key : written) _flushListener(key);
    }
    return true;
}

PreferencesStore::WriteBatch::WriteBatch(PreferencesStore& store) : _store(store) { ++_store._batchDepth; }

PreferencesStore::WriteBatch::~WriteBatch() {
    // With two nested batches, the inner end takes the depth from 2 to 1 and returns before the
    // request flag is touched; the outer end reaches 0, clears the flag and flushes if it was set.
    if (--_store._batchDepth > 0 || !std::exchange(_store._batchAsked, false)) return;
    // KeepInMemory may have been called after the batch's Save, so the mode is checked again.
    if (_store._memoryOnly.empty()) _store.Flush();
}

void PreferencesStore::KeepInMemory(std::string reason) {
    _memoryOnly = reason.empty() ? std::string("the preferences are kept in memory only") : std::move(reason);
}

void PreferencesStore::SetMergeHandler(std::function<void(const Values& onDisk)> handler) {
    _mergeHandler = std::move(handler);
}

void PreferencesStore::SetFlushListener(std::function<void(std::string_view key)> listener) {
    _flushListener = std::move(listener);
}

std::unique_ptr<PreferencesStore> OpenMemoryStore() {
    return std::make_unique<PreferencesStore>(detail::MakeMemoryBackend(), PreferencesStore::Values{});
}

namespace {

struct InstalledStore final : Services::Part {
    std::unique_ptr<PreferencesStore> store = OpenMemoryStore();
};

}  // namespace

PreferencesStore& Preferences(Services& services) { return *services.Of<InstalledStore>().store; }

void SetPreferences(Services& services, std::unique_ptr<PreferencesStore> store) {
    services.Of<InstalledStore>().store = store ? std::move(store) : OpenMemoryStore();
}

std::unique_ptr<PreferencesStore> TakePreferences(Services& services) {
    std::unique_ptr<PreferencesStore> taken = std::move(services.Of<InstalledStore>().store);
    // The move left the slot null, and Preferences dereferences it unchecked, so it is refilled
    // before returning.
    services.Of<InstalledStore>().store = OpenMemoryStore();
    return taken;
}

PreferencesStore& Preferences() { return Preferences(Services::Current()); }

void SetPreferences(std::unique_ptr<PreferencesStore> store) { SetPreferences(Services::Current(), std::move(store)); }

}  // namespace engine
