// How two versions of one save record come together when another program wrote the store while the
// game ran, and whether a decoded text holds a record of the kind asked for at all. Both work on the
// records' JSON texts, so every member a record gains is covered without listing it here.
#pragma once

#include <string>
#include <string_view>

enum class MergeRule {
    Ours,    // the running game's values stand (settings: the player's latest choice)
    Growing  // nothing goes down: integers keep the larger, flags stay set once set, and lists of
             // objects keep every entry, matched by the value of their first member
};

// The JSON text of `ours` merged with `theirs` by `rule`; `ours` when `theirs` is not a JSON object.
std::string MergeRecordJson(std::string_view ours, std::string_view theirs, MergeRule rule);

// True when the JSON object `text` has at least one member that `defaults` (a record's own text with
// its defaults) has: a text holding only other members is some other record, not a damaged copy of this.
bool HoldsMembersOf(std::string_view text, std::string_view defaults);
