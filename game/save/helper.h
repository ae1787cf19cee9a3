// The save codec. Writing a record is Serialize (record -> compact JSON, members in a fixed order) and
// then Encrypt (UTF-8 bytes -> two-key Triple DES, ECB, PKCS#7 -> standard Base64); reading is Decrypt
// and then Deserialize. The cipher key is the MD5 of the pass phrase, derived again on every call.
//
// Nothing here throws: a failure is an empty result plus, if asked for, a reason that says what is
// wrong and never quotes the text or the pass phrase, so callers may log it as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/save/best_score_state.h"
#include "game/save/coin_save_state.h"
#include "game/save/daily_save_state.h"
#include "game/save/look_save_state.h"
#include "game/save/music_save_state.h"
#include "game/save/save_states.h"

class Helper {
public:
    // The record's JSON text; a null record gives "null".
    template <typename T>
    static std::string Serialize(const T& record);
    template <typename T>
    static std::string Serialize(const T* record) {
        return record ? Serialize(*record) : std::string("null");
    }

    // A new record with its defaults, overwritten by every known member of the text (unknown members are
    // skipped). Empty for text that is not a JSON object, for a member of the wrong type, and for the
    // JSON text null, which holds no record.
    template <typename T>
    static std::optional<T> Deserialize(std::string_view text, std::string* error = nullptr);

    // Base64 of the cipher text; empty only if the crypto library fails.
    static std::optional<std::string> Encrypt(std::string_view text);
    // Empty for text that is not strict Base64, a cipher length that is not a positive multiple of 8,
    // or a last block whose padding is wrong (a wrong pass phrase or damaged text, most of the time).
    static std::optional<std::string> Decrypt(std::string_view text, std::string* error = nullptr);

private:
    // The pass phrase, fixed on first use (see ResolveSavePassphrase).
    static const std::string& hash();

    static std::string ToJson(const GameSaveState& record);
    static std::string ToJson(const SettingsSaveState& record);
    static std::string ToJson(const StoreItemState& record);
    static std::string ToJson(const DataSaveState& record);
    static std::string ToJson(const BestScoreState& record);
    static std::string ToJson(const MusicSaveState& record);
    static std::string ToJson(const CoinSaveState& record);
    static std::string ToJson(const DailySaveState& record);
    static std::string ToJson(const LookSaveState& record);
    static bool FromJson(const nlohmann::json& json, GameSaveState& record, std::string& problem);
    static bool FromJson(const nlohmann::json& json, SettingsSaveState& record, std::string& problem);
    static bool FromJson(const nlohmann::json& json, StoreItemState& record, std::string& problem);
    static bool FromJson(const nlohmann::json& json, DataSaveState& record, std::string& problem);
    static bool FromJson(const nlohmann::json& json, BestScoreState& record, std::string& problem);
    static bool FromJson(const nlohmann::json& json, MusicSaveState& record, std::string& problem);
    static bool FromJson(const nlohmann::json& json, CoinSaveState& record, std::string& problem);
    static bool FromJson(const nlohmann::json& json, DailySaveState& record, std::string& problem);
    static bool FromJson(const nlohmann::json& json, LookSaveState& record, std::string& problem);
};

extern template std::string Helper::Serialize(const GameSaveState&);
extern template std::string Helper::Serialize(const SettingsSaveState&);
extern template std::string Helper::Serialize(const StoreItemState&);
extern template std::string Helper::Serialize(const DataSaveState&);
extern template std::string Helper::Serialize(const BestScoreState&);
extern template std::string Helper::Serialize(const MusicSaveState&);
extern template std::string Helper::Serialize(const CoinSaveState&);
extern template std::string Helper::Serialize(const DailySaveState&);
extern template std::string Helper::Serialize(const LookSaveState&);
extern template std::optional<GameSaveState> Helper::Deserialize(std::string_view, std::string*);
extern template std::optional<SettingsSaveState> Helper::Deserialize(std::string_view, std::string*);
extern template std::optional<StoreItemState> Helper::Deserialize(std::string_view, std::string*);
extern template std::optional<DataSaveState> Helper::Deserialize(std::string_view, std::string*);
extern template std::optional<BestScoreState> Helper::Deserialize(std::string_view, std::string*);
extern template std::optional<MusicSaveState> Helper::Deserialize(std::string_view, std::string*);
extern template std::optional<CoinSaveState> Helper::Deserialize(std::string_view, std::string*);
extern template std::optional<DailySaveState> Helper::Deserialize(std::string_view, std::string*);
extern template std::optional<LookSaveState> Helper::Deserialize(std::string_view, std::string*);
