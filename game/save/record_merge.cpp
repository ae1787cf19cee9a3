#include "game/save/record_merge.h"

#include <nlohmann/json.hpp>

namespace {

using OrderedJson = nlohmann::ordered_json;

OrderedJson ParseOrdered(std::string_view text) { return OrderedJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false); }

void GrowRecord(OrderedJson& ours, const OrderedJson& theirs);

// Entries of `theirs` join `ours`: one whose first member matches an entry of ours grows into it, the
// others are appended in their order.
void GrowList(OrderedJson& ours, const OrderedJson& theirs) {
    for (const OrderedJson& entry : theirs) {
        if (!entry.is_object() || entry.empty()) continue;
        const auto first = entry.begin();
        const std::string idName = first.key();
        const OrderedJson& id = first.value();
        OrderedJson* match = nullptr;
        for (OrderedJson& mine : ours)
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

void GrowRecord(OrderedJson& ours, const OrderedJson& theirs) {
    for (const auto& [name, value] : theirs.items()) {
        if (!ours.contains(name)) {
            ours[name] = value;
            continue;
        }
        OrderedJson& mine = ours[name];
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
    OrderedJson mine = ParseOrdered(ours);
    const OrderedJson other = ParseOrdered(theirs);
    if (rule == MergeRule::Ours || !mine.is_object() || !other.is_object()) return std::string(ours);
    GrowRecord(mine, other);
    return mine.dump();
}

bool HoldsMembersOf(std::string_view text, std::string_view defaults) {
    const OrderedJson json = ParseOrdered(text);
    const OrderedJson own = ParseOrdered(defaults);
    if (!json.is_object() || !own.is_object()) return false;
    for (const auto& [name, value] : own.items())
        if (json.contains(name)) return true;
    return false;
}
