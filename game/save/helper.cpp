/*
 * Turns save records into stored text and back in two separate layers: records to and from JSON
 * here, encryption through the save_cipher functions. Serialize picks the ToJson overload for the
 * record's type, which chains member calls on a MemberWriter. Deserialize parses the text, then
 * lets the matching FromJson copy known members over a default record with the typed readers. A
 * reader reports a fault by filling `problem` and returning false, and its callers pass that false
 * up, so the first fault ends the read. The pass phrase is the only state kept between calls.
 */
#include "game/save/helper.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/save/save_cipher.h"

namespace {

using Json = nlohmann::json;

// The result is false in every case, so a reader can set its message and give up in one return
// statement.
bool Fail(std::string& problem, std::string text) {
    problem = std::move(text);
    return false;
}

// A list member whose elements are objects: each is read into an element by `readOne` (given the
// element and its name for messages, "Items[2]"). A missing member leaves `out` as it was; any fault
// leaves it too, and names the member.
template <typename Element, typename ReadOne>
bool ReadObjectList(const Json& json, const char* member, std::vector<Element>& out, std::string& problem,
                    ReadOne readOne) {
    auto found = json.find(member);
    if (found == json.end()) return true;
    if (!found->is_array()) return Fail(problem, std::string("member \"") + member + "\" is not an array");
    // Elements gather in a local list that replaces `out` only after the last one is read; a fault
    // in the third element cannot leave `out` holding just the first two.
    std::vector<Element> list;
    list.reserve(found->size());
    for (std::size_t i = 0; i < found->size(); ++i) {
        const Json& entry = (*found)[i];
        // The readOne callbacks append the member's name to this, so a fault deep in a list reads
        // like "Scores[2].Level". The index counts from 0.
        const std::string where = member + ("[" + std::to_string(i) + "]");
        // One entry of the wrong kind refuses the whole list; it is not skipped, unlike an unknown
        // member.
        if (!entry.is_object()) return Fail(problem, "member \"" + where + "\" is not an object");
        Element element{};  // a member left out keeps the element's default
        if (!readOne(entry, where, element)) return false;
        list.push_back(element);
    }
    out = std::move(list);
    return true;
}

// Member readers: a value of the wrong type is an error naming the member, never quoting the value.
bool ReadInt(const Json& value, const std::string& name, std::int32_t& out, std::string& problem) {
    // Covers signed and unsigned JSON integers. A fraction such as 3.0 is refused, and so is an
    // integer too large for 64 bits, which the parser holds as floating point.
    if (!value.is_number_integer()) return Fail(problem, "member \"" + name + "\" is not an integer");
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // The parser holds non-negative integers as unsigned and negative ones as signed, so each kind
    // is compared in its own type. Read as signed, 18446744073709551615 would become -1 and pass
    // the range test.
    const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                                                 : value.get<std::int64_t>() >= kMin && value.get<std::int64_t>() <= kMax;
    if (!fits) return Fail(problem, "member \"" + name + "\" does not fit a 32-bit integer");
    // The signed read cannot wrap here: an unsigned value that got this far is at most 2147483647.
    out = static_cast<std::int32_t>(value.get<std::int64_t>());
    return true;
}

// LastLevel beyond the 32-bit range is held at its end, which Load then brings within the levels like
// any other value out of range: a damaged progress count still means "far on", not "start again".
bool ReadSaturatedInt(const Json& value, const std::string& name, std::int32_t& out, std::string& problem) {
    if (!value.is_number_integer()) return Fail(problem, "member \"" + name + "\" is not an integer");
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        const std::uint64_t v = value.get<std::uint64_t>();
        // Compared before narrowing, so 3000000000 gives 2147483647 and not the negative number a
        // plain cast would make of it.
        out = v > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int32_t>(v);
    } else {
        const std::int64_t v = value.get<std::int64_t>();
        // The lower end works the same way: -3000000000 gives -2147483648. Only the range is
        // forgiven, not the type.
        out = v < kMin ? kMin : v > kMax ? kMax : static_cast<std::int32_t>(v);
    }
    return true;
}

bool ReadBool(const Json& value, const std::string& name, bool& out, std::string& problem) {
    // The numbers 0 and 1 do not count as booleans.
    if (!value.is_boolean()) return Fail(problem, "member \"" + name + "\" is not a boolean");
    out = value.get<bool>();
    return true;
}

// Ties a JSON member name to the record field it fills. The pointer goes straight into the record
// being read, so the record must outlive the ReadBools call.
struct BoolMember {
    const char* name;
    bool* field;
};

// Records made only of booleans: each known member read in place, the rest skipped.
bool ReadBools(const Json& json, std::initializer_list<BoolMember> members, std::string& problem) {
    // The loop runs over the text's members, not the table's, so a field whose member is absent is
    // never touched and keeps its default. Fields read before a fault stay changed; Deserialize
    // drops the whole record in that case.
    for (const auto& [name, value] : json.items()) {
        for (const BoolMember& member : members)
            if (name == member.name && !ReadBool(value, name, *member.field, problem)) return false;
    }
    return true;
}

}  // namespace

const std::string& Helper::hash() {
    // A function-local static is initialized once, on the first call, even with several threads.
    // Encrypt and Decrypt therefore share one pass phrase for the whole run, and changing the
    // environment variable later has no effect.
    static const std::string passphrase = ResolveSavePassphrase();
    return passphrase;
}

std::optional<std::string> Helper::Encrypt(std::string_view text) { return EncryptSaveText(text, hash()); }

std::optional<std::string> Helper::Decrypt(std::string_view text, std::string* error) {
    return DecryptSaveText(text, hash(), error);
}

// Overload resolution on T chooses the ToJson, so a record type without one fails to compile. The
// header's pointer version ends up here too, once it has ruled out null.
template <typename T>
std::string Helper::Serialize(const T& record) {
    return ToJson(record);
}

namespace {

// The JSON object a record's text holds; false with `problem` set when it holds none. Apart from the
// template below, so that each record does not carry its own copy of the parse.
bool ParseRecordObject(std::string_view text, Json& json, std::string& problem) {
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before the value is used as anything else.
    json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) problem = "not JSON";
    else if (json.is_null()) problem = "the JSON text is null, which holds no record";
    else if (!json.is_object()) problem = "not a JSON object";
    else return true;
    return false;
}

}  // namespace

// The && keeps FromJson from seeing anything but a JSON object, and leaves `problem` describing
// the step that failed. The record is a local, so one that was half filled before a fault never
// reaches the caller.
template <typename T>
std::optional<T> Helper::Deserialize(std::string_view text, std::string* error) {
    std::string problem;
    Json json;
    T record;
    if (ParseRecordObject(text, json, problem) && FromJson(json, record, problem)) return record;
    // Written on failure only; after a success the caller's string is as it was.
    if (error) *error = std::move(problem);
    return std::nullopt;
}

namespace {

// Compact JSON text of a record's members, in the order they are written: the stored texts keep that
// order, which a JSON object type would sort.
class MemberWriter {
public:
    // Each member call returns the writer itself, so calls chain, and the order of the chain is
    // the order in the text.
    MemberWriter& Int(std::string_view name, std::int32_t value) {
        Name(name);
        _text += std::to_string(value);
        return *this;
    }
    MemberWriter& Bool(std::string_view name, bool value) {
        Name(name);
        _text += value ? "true" : "false";
        return *this;
    }
    // "name":[{"first":a,"second":b},...]
    MemberWriter& Pairs(std::string_view name, std::string_view first, std::string_view second,
                        const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
        Name(name);
        _text += '[';
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (i > 0) _text += ',';
            // Each element gets a fresh writer, whose empty text makes it open its own brace. The
            // pairs (3,1) and (7,2) under "Items" with the names "Item1" and "Item2" give
            // "Items":[{"Item1":3,"Item2":1},{"Item1":7,"Item2":2}]; no pairs give "Items":[].
            _text += MemberWriter().Int(first, pairs[i].first).Int(second, pairs[i].second).Text();
        }
        _text += ']';
        return *this;
    }
    // "name":[{"Level":l,"Score":s,"Stars":n},...]
    MemberWriter& ScoreEntries(std::string_view name, const std::vector<BestScoreState::Entry>& entries) {
        Name(name);
        _text += '[';
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0) _text += ',';
            const BestScoreState::Entry& e = entries[i];
            _text += MemberWriter().Int("Level", e.level).Int("Score", e.score).Int("Stars", e.stars).Text();
        }
        _text += ']';
        return *this;
    }
    // "name":[{"Date":d,"Score":s,"Stars":n,"Won":w},...]
    MemberWriter& DailyDays(std::string_view name, const std::vector<DailySaveState::Day>& days) {
        Name(name);
        _text += '[';
        for (std::size_t i = 0; i < days.size(); ++i) {
            if (i > 0) _text += ',';
            const DailySaveState::Day& d = days[i];
            _text += MemberWriter().Int("Date", d.date).Int("Score", d.score).Int("Stars", d.stars).Bool("Won", d.won).Text();
        }
        _text += ']';
        return *this;
    }
    // The closing brace goes on a copy, so `_text` stays open for more members. Returning by value
    // also lets a chain start from a temporary writer, as the ToJson functions do.
    std::string Text() const { return _text.empty() ? "{}" : _text + '}'; }

private:
    void Name(std::string_view name) {
        // Empty text means this is the first member, so the brace opens here; later members get a
        // comma. Int("Earned", 5) and then Int("Spent", 2) end as {"Earned":5,"Spent":2}.
        _text += _text.empty() ? '{' : ',';
        _text += '"';
        _text += name;  // member names are ours: plain ASCII, nothing to escape
        _text += "\":";
    }
    std::string _text;
};

}  // namespace

// The names written here must match those in FromJson letter for letter. A name changed on one
// side only raises no error: the reader skips it as unknown and the field silently falls back to
// its default. The same holds for the other records.
std::string Helper::ToJson(const GameSaveState& record) {
    return MemberWriter()
        .Int("LastLevel", record._lastLevel)
        .Int("PlayerLevel", record._playerLevel)
        .Int("CurrentPowerLevel", record._currentPowerLevel)
        .Text();
}

std::string Helper::ToJson(const SettingsSaveState& record) {
    return MemberWriter().Bool("IsSoundOn", record.isSoundOn).Bool("IsVibrationOn", record.isVibrationOn).Text();
}

std::string Helper::ToJson(const MusicSaveState& record) { return MemberWriter().Bool("IsMusicOn", record.isMusicOn).Text(); }

// Item1 and Item2 are the first and second halves of each pair; FromJson maps them back the same
// way.
std::string Helper::ToJson(const StoreItemState& record) {
    return MemberWriter().Pairs("Items", "Item1", "Item2", record.items).Text();
}

std::string Helper::ToJson(const DataSaveState& record) {
    return MemberWriter()
        .Bool("EventSent", record._eventSent)
        .Bool("IsAdRemoved", record._isAdRemoved)
        .Bool("IsConsentGiven", record._isConsentGiven)
        .Bool("ShownReviewUs", record._shownReviewUs)
        .Text();
}

std::string Helper::ToJson(const BestScoreState& record) {
    return MemberWriter().ScoreEntries("Scores", record.scores).Text();
}

std::string Helper::ToJson(const CoinSaveState& record) {
    return MemberWriter().Int("Earned", record.earned).Int("Spent", record.spent).Text();
}

// LastTry is stored beside the days because it cannot be worked out again from the list once old
// days have been dropped.
std::string Helper::ToJson(const DailySaveState& record) {
    return MemberWriter().Int("LastTry", record.lastTry).DailyDays("Days", record.days).Text();
}

// Goes through the members of the text and finds the field for each name; a text with none of them
// succeeds and leaves a record of defaults. Callers that must tell such a text apart use
// HoldsMembersOf.
bool Helper::FromJson(const Json& json, GameSaveState& record, std::string& problem) {
    for (const auto& [name, value] : json.items()) {
        std::int32_t* field = name == "LastLevel"           ? &record._lastLevel
                              : name == "PlayerLevel"       ? &record._playerLevel
                              : name == "CurrentPowerLevel" ? &record._currentPowerLevel
                                                            : nullptr;
        if (!field) continue;
        // The field's address tells which reader applies. A LastLevel of 3000000000 becomes
        // 2147483647, while the same number in PlayerLevel refuses the record.
        const bool read = field == &record._lastLevel ? ReadSaturatedInt(value, name, *field, problem)
                                                      : ReadInt(value, name, *field, problem);
        if (!read) return false;
    }
    return true;
}

bool Helper::FromJson(const Json& json, SettingsSaveState& record, std::string& problem) {
    return ReadBools(json, {{"IsSoundOn", &record.isSoundOn}, {"IsVibrationOn", &record.isVibrationOn}}, problem);
}

bool Helper::FromJson(const Json& json, MusicSaveState& record, std::string& problem) {
    return ReadBools(json, {{"IsMusicOn", &record.isMusicOn}}, problem);
}

// A pair with one half missing is accepted, with 0 for that half. Pairs are kept in text order and
// repeated ones are not merged.
bool Helper::FromJson(const Json& json, StoreItemState& record, std::string& problem) {
    return ReadObjectList(json, "Items", record.items, problem,
                          [&](const Json& pair, const std::string& where, StoreItemState::Item& item) {
                              for (const auto& [name, value] : pair.items()) {
                                  std::int32_t* field = name == "Item1"   ? &item.first
                                                        : name == "Item2" ? &item.second
                                                                          : nullptr;
                                  // A null `field` marks an unknown name, which is passed over
                                  // without looking at its value.
                                  if (field && !ReadInt(value, where + "." + name, *field, problem)) return false;
                              }
                              return true;
                          });
}

// Here too a single member of the wrong type refuses the whole record, including the flags that
// were read correctly.
bool Helper::FromJson(const Json& json, DataSaveState& record, std::string& problem) {
    return ReadBools(json,
                     {{"EventSent", &record._eventSent},
                      {"IsAdRemoved", &record._isAdRemoved},
                      {"IsConsentGiven", &record._isConsentGiven},
                      {"ShownReviewUs", &record._shownReviewUs}},
                     problem);
}

bool Helper::FromJson(const Json& json, BestScoreState& record, std::string& problem) {
    return ReadObjectList(json, "Scores", record.scores, problem,
                          [&](const Json& pair, const std::string& where, BestScoreState::Entry& entry) {
                              for (const auto& [name, value] : pair.items()) {
                                  std::int32_t* field = name == "Level"   ? &entry.level
                                                        : name == "Score" ? &entry.score
                                                        : name == "Stars" ? &entry.stars
                                                                          : nullptr;
                                  if (field && !ReadInt(value, where + "." + name, *field, problem)) return false;
                              }
                              // Stars beyond those a level gives come only from a damaged text: held to 0..3.
                              entry.stars = std::clamp(entry.stars, 0, kMostStars);
                              // The clamp above stands after the loop so that it covers the final
                              // value wherever Stars came among the members. Level and score get
                              // no range check beyond fitting 32 bits.
                              return true;
                          });
}

// Counts beyond the 32-bit range are held at its ends, for the save manager to clamp with a warning:
// an absurd total is brought within reason rather than thrown away.
std::string Helper::ToJson(const LookSaveState& record) {
    return MemberWriter().Int("Ball", record.ball).Int("Runner", record.runner).Text();
}

// An id the locker does not sell is kept as it is: the locker falls back to the free look while it
// stays unknown, and a later catalog may sell it again.
bool Helper::FromJson(const Json& json, LookSaveState& record, std::string& problem) {
    // Uses ReadInt, not the saturating reader: an id held at the end of the range would be a
    // different id, whereas a count held there is still a large count.
    for (const auto& [name, value] : json.items()) {
        std::int32_t* field = name == "Ball" ? &record.ball : name == "Runner" ? &record.runner : nullptr;
        if (field && !ReadInt(value, name, *field, problem)) return false;
    }
    return true;
}

bool Helper::FromJson(const Json& json, CoinSaveState& record, std::string& problem) {
    for (const auto& [name, value] : json.items()) {
        std::int32_t* field = name == "Earned" ? &record.earned : name == "Spent" ? &record.spent : nullptr;
        // Both totals saturate on their own, so an Earned of 5000000000 is held at 2147483647 and
        // Spent is still read as written.
        if (field && !ReadSaturatedInt(value, name, *field, problem)) return false;
    }
    return true;
}

bool Helper::FromJson(const Json& json, DailySaveState& record, std::string& problem) {
    // Read by a direct lookup, outside the Days list. An absent LastTry is no error and keeps the
    // default.
    if (auto last = json.find("LastTry"); last != json.end() && !ReadInt(*last, "LastTry", record.lastTry, problem))
        return false;
    const bool read = ReadObjectList(
        json, "Days", record.days, problem, [&](const Json& entry, const std::string& where, DailySaveState::Day& day) {
            for (const auto& [name, value] : entry.items()) {
                std::int32_t* field = name == "Date"    ? &day.date
                                      : name == "Score" ? &day.score
                                      : name == "Stars" ? &day.stars
                                                        : nullptr;
                if (field && !ReadInt(value, where + "." + name, *field, problem)) return false;
                // Won is the one boolean of a day, so it cannot go through the int pointer above.
                // For that name `field` is null and only this line acts.
                if (name == "Won" && !ReadBool(value, where + ".Won", day.won, problem)) return false;
            }
            day.stars = std::clamp(day.stars, 0, kMostStars);
            return true;
        });
    // Days promises its callers oldest first, so the order is restored before the record is handed
    // out. After a fault there is nothing to sort, since the list was left alone.
    if (read) record.SortDays();
    return read;
}

// The template bodies are visible only in this source, so each record type is instantiated here,
// matching the extern declarations in the header. A new record needs a ToJson, a FromJson and a
// line in both lists for both directions; without the lines here, its users fail to link.
template std::string Helper::Serialize(const GameSaveState&);
template std::string Helper::Serialize(const SettingsSaveState&);
template std::string Helper::Serialize(const StoreItemState&);
template std::string Helper::Serialize(const DataSaveState&);
template std::string Helper::Serialize(const BestScoreState&);
template std::string Helper::Serialize(const MusicSaveState&);
template std::string Helper::Serialize(const CoinSaveState&);
template std::string Helper::Serialize(const DailySaveState&);
template std::string Helper::Serialize(const LookSaveState&);
template std::optional<GameSaveState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<SettingsSaveState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<StoreItemState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<DataSaveState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<BestScoreState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<MusicSaveState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<CoinSaveState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<DailySaveState> Helper::Deserialize(std::string_view, std::string*);
template std::optional<LookSaveState> Helper::Deserialize(std::string_view, std::string*);
