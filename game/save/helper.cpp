#include "game/save/helper.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/save/save_cipher.h"

namespace {

using Json = nlohmann::ordered_json;

bool Fail(std::string& problem, std::string text) {
    problem = std::move(text);
    return false;
}

// Member readers: a value of the wrong type is an error naming the member, never quoting the value.
bool ReadInt(const Json& value, const std::string& name, std::int32_t& out, std::string& problem) {
    if (!value.is_number_integer()) return Fail(problem, "member \"" + name + "\" is not an integer");
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                                                 : value.get<std::int64_t>() >= kMin && value.get<std::int64_t>() <= kMax;
    if (!fits) return Fail(problem, "member \"" + name + "\" does not fit a 32-bit integer");
    out = static_cast<std::int32_t>(value.get<std::int64_t>());
    return true;
}

bool ReadBool(const Json& value, const std::string& name, bool& out, std::string& problem) {
    if (!value.is_boolean()) return Fail(problem, "member \"" + name + "\" is not a boolean");
    out = value.get<bool>();
    return true;
}

struct BoolMember {
    const char* name;
    bool* field;
};

// Records made only of booleans: each known member read in place, the rest skipped.
bool ReadBools(const Json& json, std::initializer_list<BoolMember> members, std::string& problem) {
    for (const auto& [name, value] : json.items()) {
        for (const BoolMember& member : members)
            if (name == member.name && !ReadBool(value, name, *member.field, problem)) return false;
    }
    return true;
}

}  // namespace

const std::string& Helper::hash() {
    static const std::string passphrase = ResolveSavePassphrase();
    return passphrase;
}

std::optional<std::string> Helper::Encrypt(std::string_view text) { return EncryptSaveText(text, hash()); }

std::optional<std::string> Helper::Decrypt(std::string_view text, std::string* error) {
    return DecryptSaveText(text, hash(), error);
}

template <typename T>
std::string Helper::Serialize(const T& record) {
    return ToJson(record).dump();
}

template <typename T>
std::optional<T> Helper::Deserialize(std::string_view text, std::string* error) {
    std::string problem;
    const Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    T record;
    if (json.is_discarded()) {
        problem = "not JSON";
    } else if (json.is_null()) {
        problem = "the JSON text is null, which holds no record";
    } else if (!json.is_object()) {
        problem = "not a JSON object";
    } else if (FromJson(json, record, problem)) {
        return record;
    }
    if (error) *error = std::move(problem);
    return std::nullopt;
}

Json Helper::ToJson(const GameSaveState& record) {
    Json json = Json::object();
    json["LastLevel"] = record._lastLevel;
    json["PlayerLevel"] = record._playerLevel;
    json["CurrentPowerLevel"] = record._currentPowerLevel;
    return json;
}

Json Helper::ToJson(const SettingsSaveState& record) {
    Json json = Json::object();
    json["IsSoundOn"] = record.isSoundOn;
    json["IsVibrationOn"] = record.isVibrationOn;
    return json;
}

Json Helper::ToJson(const StoreItemState& record) {
    Json items = Json::array();
    for (const StoreItemState::Item& item : record.items) {
        Json pair = Json::object();
        pair["Item1"] = item.first;
        pair["Item2"] = item.second;
        items.push_back(std::move(pair));
    }
    Json json = Json::object();
    json["Items"] = std::move(items);
    return json;
}

Json Helper::ToJson(const DataSaveState& record) {
    Json json = Json::object();
    json["EventSent"] = record._eventSent;
    json["IsAdRemoved"] = record._isAdRemoved;
    json["IsConsentGiven"] = record._isConsentGiven;
    json["ShownReviewUs"] = record._shownReviewUs;
    return json;
}

Json Helper::ToJson(const BestScoreState& record) {
    Json scores = Json::array();
    for (const BestScoreState::Entry& entry : record.scores) {
        Json pair = Json::object();
        pair["Level"] = entry.first;
        pair["Score"] = entry.second;
        scores.push_back(std::move(pair));
    }
    Json json = Json::object();
    json["Scores"] = std::move(scores);
    return json;
}

bool Helper::FromJson(const Json& json, GameSaveState& record, std::string& problem) {
    for (const auto& [name, value] : json.items()) {
        std::int32_t* field = name == "LastLevel"           ? &record._lastLevel
                              : name == "PlayerLevel"       ? &record._playerLevel
                              : name == "CurrentPowerLevel" ? &record._currentPowerLevel
                                                            : nullptr;
        if (field && !ReadInt(value, name, *field, problem)) return false;
    }
    return true;
}

bool Helper::FromJson(const Json& json, SettingsSaveState& record, std::string& problem) {
    return ReadBools(json, {{"IsSoundOn", &record.isSoundOn}, {"IsVibrationOn", &record.isVibrationOn}}, problem);
}

bool Helper::FromJson(const Json& json, StoreItemState& record, std::string& problem) {
    auto found = json.find("Items");
    if (found == json.end()) return true;
    if (!found->is_array()) return Fail(problem, "member \"Items\" is not an array");
    std::vector<StoreItemState::Item> items;
    items.reserve(found->size());
    for (std::size_t i = 0; i < found->size(); ++i) {
        const Json& pair = (*found)[i];
        const std::string where = "Items[" + std::to_string(i) + "]";
        if (!pair.is_object()) return Fail(problem, "member \"" + where + "\" is not an object");
        StoreItemState::Item item{};  // a member left out keeps the pair's default, 0
        for (const auto& [name, value] : pair.items()) {
            std::int32_t* field = name == "Item1" ? &item.first : name == "Item2" ? &item.second : nullptr;
            if (field && !ReadInt(value, where + "." + name, *field, problem)) return false;
        }
        items.push_back(item);
    }
    record.items = std::move(items);
    return true;
}

bool Helper::FromJson(const Json& json, DataSaveState& record, std::string& problem) {
    return ReadBools(json,
                     {{"EventSent", &record._eventSent},
                      {"IsAdRemoved", &record._isAdRemoved},
                      {"IsConsentGiven", &record._isConsentGiven},
                      {"ShownReviewUs", &record._shownReviewUs}},
                     problem);
}

bool Helper::FromJson(const Json& json, BestScoreState& record, std::string& problem) {
    auto found = json.find("Scores");
    if (found == json.end()) return true;
    if (!found->is_array()) return Fail(problem, "member \"Scores\" is not an array");
    std::vector<BestScoreState::Entry> scores;
    scores.reserve(found->size());
    for (std::size_t i = 0; i < found->size(); ++i) {
        const Json& pair = (*found)[i];
        const std::string where = "Scores[" + std::to_string(i) + "]";
        if (!pair.is_object()) return Fail(problem, "member \"" + where + "\" is not an object");
        BestScoreState::Entry entry{};
        for (const auto& [name, value] : pair.items()) {
            std::int32_t* field = name == "Level" ? &entry.first : name == "Score" ? &entry.second : nullptr;
            if (field && !ReadInt(value, where + "." + name, *field, problem)) return false;
        }
        scores.push_back(entry);
    }
    record.scores = std::move(scores);
    return true;
}

template std::string Helper::Serialize(const GameSaveState&);
template std::string Helper::Serialize(const SettingsSaveState&);
template std::string Helper::Serialize(const StoreItemState&);
template std::string Helper::Serialize(const DataSaveState&);
template std::string Helper::Serialize(const BestScoreState&);
template std::optional<GameSaveState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<SettingsSaveState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<StoreItemState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<DataSaveState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<BestScoreState> Helper::Deserialize(std::string_view, std::string*);
