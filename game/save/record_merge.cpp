#include "game/save/record_merge.h"

#include <nlohmann/json.hpp>

namespace {

// The library's plain (name-sorted) object, the one the codec uses too: a second kind of object would
// build a second copy of the parser into the page.
using RecordJson = nlohmann::json;

RecordJson ParseOrdered(std::string_view text) { return RecordJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false); }

void GrowRecord(RecordJson& ours, const RecordJson& theirs);

// Entries of `theirs` join `ours`: one whose first member (in name order: a purchase's "Item1", a best's
// "Level") matches an entry of ours grows into it, the others are appended in their order.
void GrowList(RecordJson& ours, const RecordJson& theirs) {
    for (const RecordJson& entry : theirs) {
        if (!entry.is_object() || entry.empty()) continue;
        const auto first = entry.begin();
        const std::string idName = first.key();
        const RecordJson& id = first.value();
        RecordJson* match = nullptr;
        for (RecordJson& mine : ours)
            if (mine.is_object() && mine.contains(idName) && mine[idName] == id) {
                match = &mine;
                break;
            }
        if (match) {
            GrowRecord(*match, entry);
        } else {
            ours.push_back(entry);
        }
    }
}

void GrowRecord(RecordJson& ours, const RecordJson& theirs) {
    for (const auto& [name, value] : theirs.items()) {
        if (!ours.contains(name)) {
            ours[name] = value;
            continue;
        }
        RecordJson& mine = ours[name];
        if (mine.is_number_integer() && value.is_number_integer()) {
            if (value.get<std::int64_t>() > mine.get<std::int64_t>()) mine = value;
        } else if (mine.is_boolean() && value.is_boolean()) {
            mine = mine.get<bool>() || value.get<bool>();
        } else if (mine.is_array() && value.is_array()) {
            GrowList(mine, value);
        } else if (mine.is_object() && value.is_object()) {
            GrowRecord(mine, value);
        }
    }
}

}  // namespace

std::string MergeRecordJson(std::string_view ours, std::string_view theirs, MergeRule rule) {
    RecordJson mine = ParseOrdered(ours);
    const RecordJson other = ParseOrdered(theirs);
    if (rule == MergeRule::Ours || !mine.is_object() || !other.is_object()) return std::string(ours);
    GrowRecord(mine, other);
    return mine.dump();
}

bool HoldsMembersOf(std::string_view text, std::string_view defaults) {
    const RecordJson json = ParseOrdered(text);
    const RecordJson own = ParseOrdered(defaults);
    if (!json.is_object() || !own.is_object()) return false;
    for (const auto& [name, value] : own.items())
        if (json.contains(name)) return true;
    return false;
}
