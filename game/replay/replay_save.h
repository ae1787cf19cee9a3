// The best run of each level, kept as a record of its own under the key "ReplaySave" beside the other
// records (which it leaves as they are), through the same cipher: for each level number the score of
// its best win and the replay of that win in its text form. Keyed by the level number, not the
// layout: a level's road is laid from its number. Bounded: the kMaxRuns levels most recently bettered,
// each replay at most kMaxReplayText long (a run past that is not kept), so the store stays small.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/preferences_store.h"

class ReplaySave {
public:
    static constexpr const char* kKey = "ReplaySave";
    static constexpr std::size_t kMaxRuns = 30;
    static constexpr std::size_t kMaxReplayText = 64 * 1024;

    struct Run {
        std::int32_t level = 0;
        std::int32_t score = 0;
        std::string replay;  // engine::ReplayText
    };

    // What the store holds. A text that does not decode is kept aside under "ReplaySave.unreadable"
    // with a warning (the runs start afresh); entries that make no sense are left out with a warning.
    void Load(engine::PreferencesStore& store);
    // The level's kept run, or null.
    const Run* Best(std::int32_t level) const;
    // Keeps the run when the level has none yet, or none this build can play, or a lower score; then
    // writes the record and flushes the store. True when kept.
    bool Offer(std::int32_t level, std::int32_t score, std::string replayText, engine::PreferencesStore& store);

    // The record's plain JSON text, and back (false for text that is no record of runs).
    std::string ToJson() const;
    bool FromJson(std::string_view text, std::string& problem);

    const std::vector<Run>& Runs() const { return _runs; }

private:
    std::vector<Run> _runs;  // most recently bettered last
};

// Whether this build can play the replay text (it decodes and carries this build's stamp).
bool PlayableHere(const std::string& replayText);
