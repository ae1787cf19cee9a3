#include "game/save/save_manager.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/preferences_store.h"
#include "game/save/helper.h"
#include "game/save/save_cipher.h"

namespace {

// Keeps an undecodable text next to its key so that nothing is lost; an earlier copy with other
// contents stays too, and the new one takes the next free numbered name. `reason` names the failing
// step or member, never the contents, so it may be logged.
void KeepUnreadable(const std::string& key, const std::string& text, const std::string& reason) {
    engine::PreferencesStore& store = engine::Preferences();
    for (int n = 1;; ++n) {
        std::string name = key + ".unreadable";
        // Appended rather than "." + std::to_string(n): GCC 12 at -O3 falsely warns (stringop-overflow)
        // on a literal plus a temporary string.
        if (n > 1) name.append(".").append(std::to_string(n));
        if (store.HasKey(name) && store.GetString(name) != text) continue;
        store.SetString(name, text);
        engine::LogError("save entry \"" + key + "\" could not be read (" + reason +
                         "); its record starts from defaults and the text is kept under \"" + name + "\"");
        return;
    }
}

}  // namespace

SaveManager::SaveManager()
    : _gameSave("GameSave"), _settingsSave("SettingsSave"), _storeSave("StoreSave"), _dataSave("DataSave"), _scoreSave("ScoreSave"), _musicSave("MusicSave") {}

void SaveManager::Save() {
    Write(_gameSave, Helper::Serialize(GameSaveState));
    Write(_settingsSave, Helper::Serialize(SettingsState));
    Write(_storeSave, Helper::Serialize(StoreItemState));
    Write(_dataSave, Helper::Serialize(DataSaveState));
    engine::Preferences().Save();
}

void SaveManager::SaveBestScores() {
    Write(_scoreSave, Helper::Serialize(BestScores));
    engine::Preferences().Save();
}

void SaveManager::SaveMusicSettings() {
    Write(_musicSave, Helper::Serialize(MusicSettings));
    engine::Preferences().Save();
}

void SaveManager::Write(const std::string& key, const std::string& json) const {
    if (std::optional<std::string> text = Helper::Encrypt(json)) {
        engine::Preferences().SetString(key, *text);
    } else {
        // The old text stays: better an older record than none.
        engine::LogError("save entry \"" + key + "\" could not be encrypted; it keeps its previous value");
    }
}

template <typename Record>
Record SaveManager::Restore(const std::string& key, std::optional<UnreadableEntry>& unreadable) const {
    engine::PreferencesStore& store = engine::Preferences();
    if (!store.HasKey(key)) return Record();
    std::string text = store.GetString(key);
    std::string reason;
    // Well-formed cipher text that fails the padding check, or decrypts to bytes that are not JSON, is
    // what a pass phrase other than the one it was saved with gives; JSON that does not fit the record
    // was decrypted with the right one.
    bool otherPassPhrase = false;
    if (std::optional<std::string> json = Helper::Decrypt(text, &reason)) {
        if (std::optional<Record> record = Helper::Deserialize<Record>(*json, &reason)) return std::move(*record);
        otherPassPhrase = !nlohmann::json::accept(*json);
    } else {
        std::string cipher;
        otherPassPhrase = DecodeBase64Strict(text, cipher) && !cipher.empty() && cipher.size() % 8 == 0;
    }
    unreadable = UnreadableEntry{std::move(text), std::move(reason), otherPassPhrase};
    return Record();
}

void SaveManager::Load() {
    // Nothing is written until every record is restored.
    std::array<std::optional<UnreadableEntry>, 6> unreadable;
    GameSaveState = Restore<::GameSaveState>(_gameSave, unreadable[0]);
    SettingsState = Restore<SettingsSaveState>(_settingsSave, unreadable[1]);
    StoreItemState = Restore<::StoreItemState>(_storeSave, unreadable[2]);
    DataSaveState = Restore<::DataSaveState>(_dataSave, unreadable[3]);
    BestScores = Restore<BestScoreState>(_scoreSave, unreadable[4]);
    MusicSettings = Restore<MusicSaveState>(_musicSave, unreadable[5]);
    const std::array<const std::string*, 6> keys = {&_gameSave,    &_settingsSave, &_storeSave,
                                                    &_dataSave,    &_scoreSave,    &_musicSave};
    engine::PreferencesStore& store = engine::Preferences();
    std::string unreadableKeys;
    bool anyRead = false;
    bool anyOtherPassPhrase = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!store.HasKey(*keys[i])) continue;
        if (!unreadable[i]) {
            anyRead = true;
            continue;
        }
        unreadableKeys += (unreadableKeys.empty() ? "\"" : ", \"") + *keys[i] + "\"";
        anyOtherPassPhrase = anyOtherPassPhrase || unreadable[i]->otherPassPhrase;
    }
    if (anyOtherPassPhrase && !anyRead) {
        // Not one stored record reads: the pass phrase is another than the one they were saved with
        // (or all of them are damaged). Saving would put records over them that the right pass phrase
        // cannot read, so this run keeps everything in memory.
        const char* phrase = std::getenv("HOOPSTACK_SAVE_PASSPHRASE");
        const std::string whose = phrase && *phrase ? "the pass phrase set in HOOPSTACK_SAVE_PASSPHRASE"
                                                    : "this build's pass phrase";
        const std::string reason = "saved records " + unreadableKeys + " cannot be read with " + whose +
                                   "; this run plays from memory and saves nothing, so they stay as they are";
        engine::LogError(reason + " (if the pass phrase is right, they are damaged: move the preferences file "
                                  "away to start afresh)");
        store.KeepInMemory("progress is kept in memory only: " + reason);
    } else {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (unreadable[i]) KeepUnreadable(*keys[i], unreadable[i]->text, unreadable[i]->reason);
    }
    ClampProgress();
    Save();
}

void SaveManager::ClampProgress() {
    const std::int32_t stored = GameSaveState._lastLevel;
    if (stored >= 1 && stored <= kMaxLastLevel) return;
    GameSaveState._lastLevel = stored < 1 ? 1 : kMaxLastLevel;
    engine::LogWarning("saved LastLevel " + std::to_string(stored) + " is outside 1.." +
                       std::to_string(kMaxLastLevel) + "; playing on from " +
                       std::to_string(GameSaveState._lastLevel));
}

void SaveManager::ResetSave() { engine::Preferences().DeleteAll(); }

void SaveManager::OnSceneChange(engine::Scene /*currentScene*/, engine::Scene /*newScene*/) { Save(); }

void SaveManager::OnNewScene(engine::Scene /*scene*/) { Save(); }

void SaveManager::Awake() {
    Instance = this;
    Load();
}

void SaveManager::Start() {
    engine::World& world = GetWorld();
    _sceneChangeToken =
        world.activeSceneChanged.Add([this](engine::Scene current, engine::Scene next) { OnSceneChange(current, next); });
    _sceneUnloadToken = world.sceneUnloaded.Add([this](engine::Scene scene) { OnNewScene(scene); });
    _subscribed = true;
}

void SaveManager::OnApplicationQuit() { Save(); }

void SaveManager::OnDisable() { Save(); }

void SaveManager::OnDestroy() {
    if (_subscribed) {
        engine::World& world = GetWorld();
        world.activeSceneChanged.Remove(_sceneChangeToken);
        world.sceneUnloaded.Remove(_sceneUnloadToken);
        _subscribed = false;
    }
    Save();
}
