/*
 * Keeps one winning run per level in memory, oldest first, and mirrors that list as encrypted JSON
 * in the preferences store. Load decrypts the record and lets FromJson rebuild the list; Offer
 * edits the list, turns it back into text through ToJson and writes it only if it fits. Load has
 * to come before Offer, because Offer writes the whole record from the list in memory and would
 * otherwise replace the stored runs.
 */
#include "game/replay/replay_save.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/replay/replays.h"
#include "game/save/helper.h"

namespace {

// What the store file may take (as the store refuses to write more), what each entry adds in its compact
// JSON beyond its key and value, and what is left free for the other records to grow.
constexpr std::size_t kStoreCap = 4u << 20;
constexpr std::size_t kEntryOverhead = 6;
constexpr std::size_t kHeadroom = 64 * 1024;

}  // namespace

// The stamp must match exactly: a text that decodes but comes from another build counts as
// unplayable, which lets Offer replace it even with a lower score.
bool PlayableHere(const std::string& replayText) {
    engine::Replay replay;
    std::string error;
    return engine::ParseReplayText(replayText, replay, error) && replay.build == engine::BuildStamp();
}

std::string ReplaySave::ToJson() const {
    nlohmann::json runs = nlohmann::json::array();
    // The array order is the age order, which FromJson and Offer rely on when they drop runs from
    // the front.
    for (const Run& run : _runs) runs.push_back({{"Level", run.level}, {"Score", run.score}, {"Replay", run.replay}});
    return nlohmann::json{{"Runs", runs}}.dump();
}

bool ReplaySave::FromJson(std::string_view text, std::string& problem) {
    _runs.clear();
    // With exceptions switched off, broken text gives a discarded value, which is no object and so
    // fails the check below.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("Runs") || !json["Runs"].is_array())
        return problem = "it holds no list of runs", false;
    std::size_t skipped = 0;
    for (const nlohmann::json& entry : json["Runs"]) {
        const bool sound = entry.is_object() && entry.contains("Level") && entry["Level"].is_number_integer() &&
                           entry.contains("Score") && entry["Score"].is_number_integer() && entry.contains("Replay") &&
                           entry["Replay"].is_string();
        if (!sound) {
            ++skipped;
            continue;
        }
        const std::int64_t level = entry["Level"].get<std::int64_t>(), score = entry["Score"].get<std::int64_t>();
        std::string replay = entry["Replay"].get<std::string>();
        // The numbers are checked as 64-bit values before they are narrowed. Of two entries for
        // one level the first stays, since Best already finds it when the second comes.
        if (level < 1 || level > INT32_MAX || score < 0 || score > INT32_MAX || !engine::IsReplayText(replay) ||
            replay.size() > kMaxReplayText || Best(static_cast<std::int32_t>(level))) {
            ++skipped;
            continue;
        }
        _runs.push_back({static_cast<std::int32_t>(level), static_cast<std::int32_t>(score), std::move(replay)});
    }
    // With 32 sound entries the first 2 go, leaving the 30 most recent.
    if (_runs.size() > kMaxRuns) _runs.erase(_runs.begin(), _runs.end() - static_cast<std::ptrdiff_t>(kMaxRuns));
    if (skipped > 0) problem = std::to_string(skipped) + " of its runs made no sense and were left out";
    return true;
}

void ReplaySave::Load(engine::PreferencesStore& store) {
    _runs.clear();
    if (!store.HasKey(kKey)) return;
    const std::string stored = store.GetString(kKey);
    std::string why;
    const std::optional<std::string> text = Helper::Decrypt(stored, &why);
    std::string problem;
    if (!text || !FromJson(*text, problem)) {
        // Decrypt gives the reason when it fails; after a good decryption the reason comes from
        // FromJson.
        if (why.empty()) why = problem;
        // Kept aside, as the other records are, so that nothing is lost to a damaged text.
        store.SetString(std::string(kKey) + ".unreadable", stored);
        store.DeleteKey(kKey);
        store.Save();
        _runs.clear();
        engine::LogWarning(std::string("the saved best runs (") + kKey + ") could not be read (" + why +
                           "): kept under " + kKey + ".unreadable, and the runs start afresh");
        return;
    }
    if (!problem.empty()) engine::LogWarning(std::string("the saved best runs (") + kKey + "): " + problem);
}

const ReplaySave::Run* ReplaySave::Best(std::int32_t level) const {
    for (const Run& run : _runs)
        if (run.level == level) return &run;
    return nullptr;
}

bool ReplaySave::Offer(std::int32_t level, std::int32_t score, std::string replayText, engine::PreferencesStore& store) {
    if (replayText.size() > kMaxReplayText) return false;
    const auto it = std::find_if(_runs.begin(), _runs.end(), [level](const Run& run) { return run.level == level; });
    // A kept, playable 500 turns away another 500. If this build cannot play it, even a 400 takes
    // its place.
    if (it != _runs.end() && it->score >= score && PlayableHere(it->replay)) return false;
    std::vector<Run> runs = _runs;
    runs.erase(std::remove_if(runs.begin(), runs.end(), [level](const Run& run) { return run.level == level; }), runs.end());
    runs.push_back({level, score, std::move(replayText)});
    // Only one run was added to a list within the limit, so removing one is enough.
    if (runs.size() > kMaxRuns) runs.erase(runs.begin());

    // Runs are a nicety: they give way (the oldest first) rather than push the store past what it can
    // save, which would cost the player's progress.
    std::size_t others = 0;
    for (const std::string& key : store.Keys())
        if (key != kKey) others += key.size() + store.GetString(key).size() + kEntryOverhead;
    // The sizes are unsigned, so the comparison comes before the subtraction, which would wrap
    // round. With 4,000,000 bytes of other records, the room is 4,194,304 - 4,000,000 - 65,536 =
    // 128,768.
    const std::size_t room = others + kHeadroom < kStoreCap ? kStoreCap - others - kHeadroom : 0;
    // From here on the local list holds the old runs, ready to be put back.
    std::swap(_runs, runs);
    std::optional<std::string> text = Helper::Encrypt(ToJson());
    // The offered run is last, so stopping at one run means it is never the one dropped.
    while (text && text->size() > room && _runs.size() > 1) {
        _runs.erase(_runs.begin());
        text = Helper::Encrypt(ToJson());
    }
    if (!text || text->size() > room) {
        std::swap(_runs, runs);
        return false;
    }
    store.SetString(kKey, *text);
    store.Save();
    return true;
}
