#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/backend.h"
#include "engine/store/web_store.h"

namespace engine {
namespace {

// Outcomes of a write, as the page's script reports them.
enum WriteResult : int { kWritten = 0, kUnavailable = 1, kFull = 2, kFailed = 3 };

// The stored entries under `prefix` as a JSON object text (malloc'ed, the caller frees it), or null when
// storage cannot be read at all. Reading localStorage itself may throw (storage disabled).
EM_JS(char*, hoopstack_storage_read, (const char* prefixText), {
    var prefix = UTF8ToString(prefixText);
    var entries = {};
    try {
        var storage = window.localStorage;
        if (!storage) return 0;
        for (var i = 0; i < storage.length; ++i) {
            var name = storage.key(i);
            if (name !== null && name.indexOf(prefix) === 0) entries[name.substring(prefix.length)] = storage.getItem(name);
        }
    } catch (e) {
        return 0;
    }
    var text = JSON.stringify(entries);
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

// Makes the entries under `prefix` equal to the JSON object `valuesText`: changed ones are set, ones no
// longer there are removed. Quota errors are told apart by name (and by the old codes of some browsers).
EM_JS(int, hoopstack_storage_write, (const char* prefixText, const char* valuesText), {
    var prefix = UTF8ToString(prefixText);
    var values = JSON.parse(UTF8ToString(valuesText));
    try {
        var storage = window.localStorage;
        if (!storage) throw new DOMException("no localStorage", "SecurityError");
        var stale = [];
        for (var i = 0; i < storage.length; ++i) {
            var name = storage.key(i);
            if (name !== null && name.indexOf(prefix) === 0 && !Object.prototype.hasOwnProperty.call(values, name.substring(prefix.length)))
                stale.push(name);
        }
        for (var j = 0; j < stale.length; ++j) storage.removeItem(stale[j]);
        for (var key in values) {
            if (storage.getItem(prefix + key) !== values[key]) storage.setItem(prefix + key, values[key]);
        }
        return 0;
    } catch (e) {
        // The page tells the player, once, that progress is not being kept.
        if (typeof window.hoopstackStorageTrouble === "function") window.hoopstackStorageTrouble();
        if (e && (e.name === "QuotaExceededError" || e.name === "NS_ERROR_DOM_QUOTA_REACHED" || e.code === 22 || e.code === 1014))
            return 2;
        if (e && e.name === "SecurityError") return 1;
        return 3;
    }
});

class WebBackend final : public detail::PreferencesBackend {
public:
    WebBackend(std::string prefix, bool available) : _prefix(std::move(prefix)), _warned(!available) {}

    bool Write(const PreferencesStore::Values& values, std::string& error) override {
        nlohmann::json json = nlohmann::json::object();
        for (const auto& [key, value] : values) json[key] = value;
        const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        const int result = hoopstack_storage_write(_prefix.c_str(), text.c_str());
        if (result == kWritten) {
            if (_warned) LogInfo("browser storage works again: progress is saved");
            _warned = false;
            return true;
        }
        // One warning per spell of trouble; the values stay in memory and go out with the next Save that works.
        error = result == kFull ? "browser storage is full: progress is kept only while the page is open"
                : result == kUnavailable
                    ? "browser storage is not available: progress is kept only while the page is open"
                    : "browser storage refused the save: progress is kept only while the page is open";
        if (!_warned) LogWarning(error);
        _warned = true;
        return false;
    }

private:
    std::string _prefix;
    bool _warned;
};

}  // namespace

std::unique_ptr<PreferencesStore> OpenWebStore(const std::string& prefix) {
    PreferencesStore::Values values;
    char* text = hoopstack_storage_read(prefix.c_str());
    const bool available = text != nullptr;
    if (!available) {
        LogWarning("browser storage is not available: progress is kept only while the page is open");
    } else {
        const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        std::free(text);
        if (json.is_object()) {
            for (const auto& [key, value] : json.items())
                if (value.is_string()) values.emplace(key, value.get<std::string>());
        }
    }
    return std::make_unique<PreferencesStore>(std::make_unique<WebBackend>(prefix, available), std::move(values));
}

}  // namespace engine
