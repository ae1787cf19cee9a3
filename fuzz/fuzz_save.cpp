// The stored text of a save record, read the way the game reads it: through the codec, and through
// SaveManager restoring it from the preferences store.
//
// Input: the first byte picks the record (bits 0-1: GameSave, SettingsSave, StoreSave, DataSave) and
// what the rest is (bit 2 clear: the stored text as preferences.json holds it; set: the record's JSON,
// encrypted with the game's codec first, so that the fuzzer gets past the cipher to the decoder).
//
// Checks beyond "no crash": a text the codec reads is the record SaveManager restores; a text it
// cannot read, or that holds none of the record's members, gives a record with its defaults and either
// a copy under "<key>.unreadable" or, when it looks saved under another pass phrase, a run that writes
// nothing; what SaveManager writes back reads as the same record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/preferences_store.h"
#include "fuzz/fuzz_check.h"
#include "game/save/helper.h"
#include "game/save/record_merge.h"
#include "game/save/save_manager.h"

namespace {

// The record as the codec reads `stored`; a failure always says why.
template <typename Record>
std::optional<Record> Decode(std::string_view stored) {
    std::string reason;
    std::optional<Record> record;
    if (std::optional<std::string> json = Helper::Decrypt(stored, &reason)) {
        record = Helper::Deserialize<Record>(*json, &reason);
        // JSON with none of the record's members is some other text; the manager keeps it aside.
        if (record && !HoldsMembersOf(*json, Helper::Serialize(Record()))) return std::nullopt;
    }
    FUZZ_CHECK(record || !reason.empty(), "a failed decode names its reason");
    return record;
}

template <typename Record>
void Run(const char* key, Record SaveManager::*member, std::string_view stored) {
    const std::optional<Record> decoded = Decode<Record>(stored);
    if (decoded) {
        // Writing the record again and reading that back changes nothing.
        const std::string json = Helper::Serialize(*decoded);
        std::optional<std::string> again = Helper::Encrypt(json);
        FUZZ_CHECK(again, "encrypting a record");
        std::optional<Record> reread = Decode<Record>(*again);
        FUZZ_CHECK(reread && Helper::Serialize(*reread) == json, "a record survives a round trip");
    }

    // The manager holds a restored LastLevel within 1..kMaxLastLevel.
    Record expected = decoded.value_or(Record());
    if constexpr (std::is_same_v<Record, GameSaveState>)
        expected.LastLevel(std::clamp(expected.LastLevel(), 1, kMaxLastLevel));  // no manager is live here

    engine::SetPreferences(engine::OpenMemoryStore());
    engine::Preferences().SetString(key, stored);
    {
        engine::World world;
        SaveManager& manager = world.CreateGameObject("Save").AddComponent<SaveManager>();
        const std::string restored = Helper::Serialize(manager.*member);
        engine::PreferencesStore& store = engine::Preferences();
        const std::string aside = std::string(key) + ".unreadable";
        if (decoded) {
            FUZZ_CHECK(restored == Helper::Serialize(expected), "SaveManager restores what the codec reads");
            FUZZ_CHECK(!store.HasKey(aside), "a readable text is not put aside");
        } else if (!store.SaveError().empty()) {
            // Text that looks saved under another pass phrase: kept as it is, the run plays from memory.
            FUZZ_CHECK(restored == Helper::Serialize(Record()), "an unreadable text gives the defaults");
            FUZZ_CHECK(!store.HasKey(aside), "nothing is put aside when nothing is written");
        } else {
            FUZZ_CHECK(restored == Helper::Serialize(Record()), "an unreadable text gives the defaults");
            FUZZ_CHECK(store.HasKey(aside) && store.GetString(aside) == stored, "an unreadable text is kept");
        }
        std::optional<Record> written = Decode<Record>(store.GetString(key));
        FUZZ_CHECK(written && Helper::Serialize(*written) == restored, "what is written back reads the same");
    }
    engine::SetPreferences(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetLogToStderr(false);  // every unreadable text logs an error
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int record = data[0] & 3;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 4) {
        std::optional<std::string> encrypted = Helper::Encrypt(text);
        FUZZ_CHECK(encrypted, "encrypting any text");
        text = std::move(*encrypted);
    }
    switch (record) {
        case 0: Run("GameSave", &SaveManager::GameSaveState, text); break;
        case 1: Run("SettingsSave", &SaveManager::SettingsState, text); break;
        case 2: Run("StoreSave", &SaveManager::StoreItemState, text); break;
        default: Run("DataSave", &SaveManager::DataSaveState, text); break;
    }
    return 0;
}
