// Owns the four save records. At creation it becomes Instance (the newest manager wins) and restores the
// records from the preferences store; it writes all four back after every record change and whenever
// the scene or the application goes away (disable, destroy, quit, scene change, scene unload).
// Beside them it keeps the best scores under a key of their own, restored with the four and written
// only when a best changes, and whether music plays, the coins, the daily level's results and the worn looks under keys
// of their own, each written when it changes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/store/preferences_store.h"
#include "game/save/best_score_state.h"
#include "game/save/coin_save_state.h"
#include "game/save/daily_save_state.h"
#include "game/save/look_save_state.h"
#include "game/save/music_save_state.h"
#include "game/save/save_states.h"

class SaveManager final : public engine::Component {
public:
    static inline engine::InstanceRef<SaveManager> Instance;

    ::GameSaveState GameSaveState;
    SettingsSaveState SettingsState;
    ::StoreItemState StoreItemState;
    ::DataSaveState DataSaveState;
    BestScoreState BestScores;
    MusicSaveState MusicSettings;
    CoinSaveState Coins;
    DailySaveState Daily;
    LookSaveState Looks;

    SaveManager();

    // Writes the four records, in key order game, settings, store, data, and flushes the store.
    void Save();
    // Writes the best scores alone and flushes the store.
    void SaveBestScores();
    // Writes the music record alone and flushes the store.
    void SaveMusicSettings();
    // Writes the coins alone, and the daily results alone; each flushes the store.
    void SaveCoins();
    void SaveDaily();
    // Writes the worn looks alone and flushes the store.
    void SaveLooks();
    // Replaces the four records, the best scores, the music record, the coins, the daily results and the worn looks with what the store holds (defaults for a missing
    // key), then saves the four.
    // A text that cannot be decoded, or that holds none of its record's members, is kept under
    // "<key>.unreadable" and an error names the key, once: the key is written afresh. Its record is
    // then looked for under the other keys (a repeated, misspelt or swapped key), else starts from
    // defaults; a missing record beside keys the game does not know is said once too. When no stored record decodes and they look
    // saved under another pass phrase, nothing is written over them: the store keeps this run in memory, and says so once.
    // LastLevel is held within 1..kMaxLastLevel; coins that make no sense are clamped with a warning.
    void Load();
    // Deletes every entry of the store; the records in memory stay and go back with the next Save.
    void ResetSave();

    void OnSceneChange(engine::Scene currentScene, engine::Scene newScene);
    void OnNewScene(engine::Scene scene);

    void OnApplicationQuit() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The records by their place in Load's lists: the first kWrittenOnEverySave go out with every Save.
    static constexpr std::size_t kRecordCount = 9;
    static constexpr std::size_t kWrittenOnEverySave = 4;

    // A stored text that could not be decoded, and why (the reason never quotes the text).
    struct UnreadableEntry {
        std::string text;
        std::string reason;
        bool otherPassPhrase = false;  // it looks like text saved under another pass phrase
    };

    // The record under `key`; when that is missing or unreadable, one found under another key (a
    // repeated or misspelt key, records swapped between keys) with the key it came from, else defaults.
    template <typename Record>
    Record Restore(const std::string& key, std::optional<UnreadableEntry>& unreadable, std::string& foundUnder) const;
    // Folds the records another program saved into the ones in memory: progress, purchases, flags and
    // bests never go down; the settings in memory stand.
    void MergeStored(const engine::PreferencesStore::Values& onDisk);
    template <typename Record>
    void MergeRecord(Record& record, const std::string& key, const engine::PreferencesStore::Values& onDisk,
                     bool keepOurs);
    void ReportRestoreProblems(const std::array<std::optional<UnreadableEntry>, kRecordCount>& unreadable,
                               const std::array<std::string, kRecordCount>& foundUnder) const;
    // Encrypts `json` and sets it under `key`; a record whose plain text is the one last written under
    // its key gets that cipher text again (the cipher is the same for the same text) without the work.
    void Write(const std::string& key, const std::string& json);
    // A restored LastLevel outside 1..kMaxLastLevel (only a damaged or edited save holds one) is
    // brought within it, with a warning.
    void ClampProgress();
    // True when the restored coins needed clamping (and were, with a warning).
    bool ClampCoins();

    std::string _gameSave;
    std::string _settingsSave;
    std::string _storeSave;
    std::string _dataSave;
    std::string _scoreSave;
    std::string _musicSave;
    std::string _coinSave;
    std::string _dailySave;
    std::string _lookSave;

    // The plain and cipher text last set under each key by Write.
    struct WrittenText {
        std::string key;
        std::string json;
        std::string text;
    };
    std::vector<WrittenText> _written;

    bool _subscribed = false;
    engine::Event<engine::Scene, engine::Scene>::Token _sceneChangeToken = 0;
    engine::Event<engine::Scene>::Token _sceneUnloadToken = 0;
};
