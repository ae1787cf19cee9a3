// The best score of each level layout, kept as a record of its own under the key "ScoreSave" beside
// the four records of progress, settings, purchases and flags (which it leaves as they are). Keyed by
// the layout's index in the level list: once the list cycles, a layout played again is measured against
// the earlier plays of the same layout. Plain data; a new best is saved at once through the live
// SaveManager (none live: it stays in memory only).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class Helper;

class BestScoreState {
public:
    // (layout index, best score), in the order the layouts first scored.
    using Entry = std::pair<std::int32_t, std::int32_t>;

    const std::vector<Entry>& Scores() const { return scores; }
    // 0 for a layout that never scored.
    std::int32_t BestScore(std::int32_t levelIndex) const;
    // Keeps `score` when it beats the layout's best so far and saves the record; true when it did.
    bool Offer(std::int32_t levelIndex, std::int32_t score);

private:
    friend class Helper;
    void Save();

    std::vector<Entry> scores;
};
