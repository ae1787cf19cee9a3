#include "game/save/save_manager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/preferences_store.h"
#include "game/save/helper.h"
#include "game/save/record_merge.h"
#include "game/save/save_cipher.h"

namespace {

// Keeps an undecodable text next to its key so that nothing is lost; an earlier copy with other
// contents stays too, and the new one takes the next free numbered name. `reason` names the failing
// step or member, never the contents, so it may be logged.
void KeepUnreadable(const std::string& key, const std::string& text, const std::string& reason,
                    const std::string& foundUnder) {
    engine::PreferencesStore& store = engine::Preferences();
    for (int n = 1;; ++n) {
        std::string name = key + ".unreadable";
        // Appended rather than "." + std::to_string(n): GCC 12 at -O3 falsely warns (stringop-overflow)
        // on a literal plus a temporary string.
        if (n > 1) name.append(".").append(std::to_string(n));
        if (store.HasKey(name) && store.GetString(name) != text) continue;
        store.SetString(name, text);
        const std::string restored =
            foundUnder.empty() ? std::string("its record starts from defaults")
                               : std::string("its record is restored from key \"").append(foundUnder).append("\"");
        engine::LogError("save entry \"" + key + "\" could not be read (" + reason + "); " + restored +
                         " and the text is kept under \"" + name + "\"");
        return;
    }
}

bool IsKeptCopy(const std::string& key) { return key.find(".unreadable") != std::string::npos; }

// The record in `text`, decrypted and decoded; nullopt with the reason (never quoting the text) when it
// is none, and whether it looks saved under another pass phrase. Well-formed cipher text that fails the
// padding check, or decrypts to bytes that are not JSON, is what a pass phrase other than the one it was
// saved with gives; JSON that does not fit the record was decrypted with the right one.
//
// The decryption and the judgement of a failure are apart from the template, so that each record does
// not carry its own copy of them.
std::optional<std::string> DecryptRecord(const std::string& text, std::string& reason, bool& otherPassPhrase) {
    otherPassPhrase = false;
    std::optional<std::string> json = Helper::Decrypt(text, &reason);
    if (!json) {
        std::string cipher;
        otherPassPhrase = DecodeBase64Strict(text, cipher) && !cipher.empty() && cipher.size() % 8 == 0;
    }
    return json;
}

// `json` decrypted but did not read as the record: why, and whether a wrong pass phrase made it.
bool NotTheRecord(const std::string& json, bool deserialized, std::string& reason) {
    if (deserialized) {
        reason = "it holds none of the record's members, so it is some other text";
        return false;
    }
    return !nlohmann::json::accept(json);
}

template <typename Record>
std::optional<Record> Decode(const std::string& text, std::string& reason, bool& otherPassPhrase) {
    const std::optional<std::string> json = DecryptRecord(text, reason, otherPassPhrase);
    if (!json) return std::nullopt;
    std::optional<Record> record = Helper::Deserialize<Record>(*json, &reason);
    if (record && HoldsMembersOf(*json, Helper::Serialize(Record()))) return record;
    otherPassPhrase = NotTheRecord(*json, record.has_value(), reason);
    return std::nullopt;
}

// The keys a record missing under `key` may be found under: an earlier value of a repeated key first,
// then every other key. A text decodes as a record only if it holds the record's own members, so
// another record's text never passes for it. Not a template, so that each record does not carry a copy.
std::vector<std::string> OtherKeys(const engine::PreferencesStore& store, const std::string& key) {
    std::vector<std::string> candidates;
    for (const std::string& other : store.Keys())
        if (other != key && !IsKeptCopy(other)) candidates.push_back(other);
    std::stable_partition(candidates.begin(), candidates.end(),
                          [&](const std::string& other) { return other.rfind(key + ".duplicate", 0) == 0; });
    return candidates;
}

}  // namespace

SaveManager::SaveManager()
    : _gameSave("GameSave"), _settingsSave("SettingsSave"), _storeSave("StoreSave"), _dataSave("DataSave"), _scoreSave("ScoreSave"), _musicSave("MusicSave"),
      _coinSave("CoinSave"), _dailySave("DailySave"), _lookSave("LookSave") {}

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

void SaveManager::SaveCoins() {
    Write(_coinSave, Helper::Serialize(Coins));
    engine::Preferences().Save();
}

void SaveManager::SaveDaily() {
    Write(_dailySave, Helper::Serialize(Daily));
    engine::Preferences().Save();
}

void SaveManager::SaveLooks() {
    Write(_lookSave, Helper::Serialize(Looks));
    engine::Preferences().Save();
}

void SaveManager::SaveMusicSettings() {
    Write(_musicSave, Helper::Serialize(MusicSettings));
    engine::Preferences().Save();
}

void SaveManager::Write(const std::string& key, const std::string& json) {
    auto last = std::find_if(_written.begin(), _written.end(), [&](const WrittenText& w) { return w.key == key; });
    if (last != _written.end() && last->json == json) {
        engine::Preferences().SetString(key, last->text);
        return;
    }
    if (std::optional<std::string> text = Helper::Encrypt(json)) {
        engine::Preferences().SetString(key, *text);
        if (last == _written.end()) last = _written.insert(_written.end(), WrittenText{key, {}, {}});
        last->json = json;
        last->text = std::move(*text);
    } else {
        // The old text stays: better an older record than none.
        engine::LogError("save entry \"" + key + "\" could not be encrypted; it keeps its previous value");
    }
}

template <typename Record>
Record SaveManager::Restore(const std::string& key, std::optional<UnreadableEntry>& unreadable,
                            std::string& foundUnder) const {
    engine::PreferencesStore& store = engine::Preferences();
    if (store.HasKey(key)) {
        std::string text = store.GetString(key);
        std::string reason;
        bool otherPassPhrase = false;
        if (std::optional<Record> record = Decode<Record>(text, reason, otherPassPhrase)) return std::move(*record);
        unreadable = UnreadableEntry{std::move(text), std::move(reason), otherPassPhrase};
    }
    for (const std::string& other : OtherKeys(store, key)) {
        std::string reason;
        bool otherPassPhrase = false;
        if (std::optional<Record> record = Decode<Record>(store.GetString(other), reason, otherPassPhrase)) {
            foundUnder = other;
            return std::move(*record);
        }
    }
    return Record();
}

void SaveManager::Load() {
    // Nothing is written until every record is restored.
    std::array<std::optional<UnreadableEntry>, kRecordCount> unreadable;
    std::array<std::string, kRecordCount> foundUnder;
    GameSaveState = Restore<::GameSaveState>(_gameSave, unreadable[0], foundUnder[0]);
    SettingsState = Restore<SettingsSaveState>(_settingsSave, unreadable[1], foundUnder[1]);
    StoreItemState = Restore<::StoreItemState>(_storeSave, unreadable[2], foundUnder[2]);
    DataSaveState = Restore<::DataSaveState>(_dataSave, unreadable[3], foundUnder[3]);
    BestScores = Restore<BestScoreState>(_scoreSave, unreadable[4], foundUnder[4]);
    MusicSettings = Restore<MusicSaveState>(_musicSave, unreadable[5], foundUnder[5]);
    Coins = Restore<CoinSaveState>(_coinSave, unreadable[6], foundUnder[6]);
    Daily = Restore<DailySaveState>(_dailySave, unreadable[7], foundUnder[7]);
    Looks = Restore<LookSaveState>(_lookSave, unreadable[8], foundUnder[8]);
    const std::array<const std::string*, kRecordCount> keys = {&_gameSave,  &_settingsSave, &_storeSave,
                                                               &_dataSave,  &_scoreSave,    &_musicSave,
                                                               &_coinSave,  &_dailySave,    &_lookSave};
    engine::PreferencesStore& store = engine::Preferences();
    std::string unreadableKeys;
    bool anyRead = false;
    bool anyOtherPassPhrase = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!store.HasKey(*keys[i]) && foundUnder[i].empty()) continue;
        if (!unreadable[i] || !foundUnder[i].empty()) {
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
        ReportRestoreProblems(unreadable, foundUnder);
    }
    ClampProgress();
    const bool coinsClamped = ClampCoins();
    // The bests, the music switch, the coins, the daily results and the looks are written only when one changes;
    // one that could not be read is written afresh now, or its error would come back on every start.
    if (unreadable[4] || !foundUnder[4].empty()) Write(_scoreSave, Helper::Serialize(BestScores));
    if (unreadable[5] || !foundUnder[5].empty()) Write(_musicSave, Helper::Serialize(MusicSettings));
    if (unreadable[6] || !foundUnder[6].empty() || coinsClamped) Write(_coinSave, Helper::Serialize(Coins));
    if (unreadable[7] || !foundUnder[7].empty()) Write(_dailySave, Helper::Serialize(Daily));
    if (unreadable[8] || !foundUnder[8].empty()) Write(_lookSave, Helper::Serialize(Looks));
    engine::Preferences().SetMergeHandler([](const engine::PreferencesStore::Values& onDisk) {
        if (SaveManager* manager = Instance.Get()) manager->MergeStored(onDisk);
    });
    Save();
}

template <typename Record>
void SaveManager::MergeRecord(Record& record, const std::string& key, const engine::PreferencesStore::Values& onDisk,
                              bool keepOurs) {
    auto found = onDisk.find(key);
    if (found == onDisk.end()) return;
    std::string reason;
    bool otherPassPhrase = false;
    std::optional<Record> theirs = Decode<Record>(found->second, reason, otherPassPhrase);
    if (!theirs) return;
    const std::string merged = MergeRecordJson(Helper::Serialize(record), Helper::Serialize(*theirs),
                                               keepOurs ? MergeRule::Ours : MergeRule::Growing);
    if (std::optional<Record> result = Helper::Deserialize<Record>(merged)) record = std::move(*result);
    Write(key, Helper::Serialize(record));
}

void SaveManager::MergeStored(const engine::PreferencesStore::Values& onDisk) {
    MergeRecord(GameSaveState, _gameSave, onDisk, false);
    MergeRecord(SettingsState, _settingsSave, onDisk, true);
    MergeRecord(StoreItemState, _storeSave, onDisk, false);
    MergeRecord(DataSaveState, _dataSave, onDisk, false);
    MergeRecord(BestScores, _scoreSave, onDisk, false);
    MergeRecord(MusicSettings, _musicSave, onDisk, true);
    MergeRecord(Coins, _coinSave, onDisk, false);
    MergeRecord(Daily, _dailySave, onDisk, false);
    MergeRecord(Looks, _lookSave, onDisk, true);
    ClampProgress();
    ClampCoins();
}

void SaveManager::ReportRestoreProblems(const std::array<std::optional<UnreadableEntry>, kRecordCount>& unreadable,
                                        const std::array<std::string, kRecordCount>& foundUnder) const {
    const std::array<const std::string*, kRecordCount> keys = {&_gameSave,  &_settingsSave, &_storeSave,
                                                               &_dataSave,  &_scoreSave,    &_musicSave,
                                                               &_coinSave,  &_dailySave,    &_lookSave};
    engine::PreferencesStore& store = engine::Preferences();
    std::string unknown;
    for (const std::string& key : store.Keys()) {
        const bool known = std::any_of(keys.begin(), keys.end(), [&](const std::string* k) { return key.rfind(*k, 0) == 0; });
        const bool source = std::find(foundUnder.begin(), foundUnder.end(), key) != foundUnder.end();
        if (!known && !source) unknown += (unknown.empty() ? "\"" : ", \"") + key + "\"";
    }
    std::string missing;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (unreadable[i]) {
            KeepUnreadable(*keys[i], unreadable[i]->text, unreadable[i]->reason, foundUnder[i]);
        } else if (!foundUnder[i].empty()) {
            engine::LogWarning("save entry \"" + *keys[i] + "\" is missing; its record is restored from key \"" +
                               foundUnder[i] + "\", which holds one");
        } else if (!store.HasKey(*keys[i]) && i < kWrittenOnEverySave) {
            // The other records are written only once changed, so theirs missing is no sign of anything.
            missing += (missing.empty() ? "\"" : ", \"") + *keys[i] + "\"";
        }
    }
    if (!missing.empty() && !unknown.empty()) {
        // Likely a record under a damaged name: nothing of it is lost, but nobody should be left to guess.
        engine::LogWarning("save entries " + missing + " are missing while the store holds keys the game does not know (" +
                           unknown + "); those records start from defaults and the other keys are kept as they are");
    }
}

void SaveManager::ClampProgress() {
    const std::int32_t stored = GameSaveState._lastLevel;
    if (stored >= 1 && stored <= kMaxLastLevel) return;
    GameSaveState._lastLevel = stored < 1 ? 1 : kMaxLastLevel;
    engine::LogWarning("saved LastLevel " + std::to_string(stored) + " is outside 1.." +
                       std::to_string(kMaxLastLevel) + "; playing on from " +
                       std::to_string(GameSaveState._lastLevel));
}

bool SaveManager::ClampCoins() {
    const std::string problem = Coins.Clamp();
    if (problem.empty()) return false;
    engine::LogWarning("saved coins make no sense (" + problem + ")");
    return true;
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
