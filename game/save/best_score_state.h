// The best of each level layout, kept as a record of its own under the key "ScoreSave" beside the four
// records of progress, settings, purchases and flags (which it leaves as they are): the best score and
// the most stars. Keyed by the layout's index in the level list: once the list cycles, a layout played
// again is measured against the earlier plays of the same layout. Plain data; a new best is saved at
// once through the live SaveManager (none live: it stays in memory only). A text stored before stars
// were kept has none for its layouts.
#pragma once

#include <cstdint>
#include <vector>

class Helper;

// A level gives one to three stars; none is a level not passed.
inline constexpr std::int32_t kMostStars = 3;

class BestScoreState {
public:
    struct Entry {
        std::int32_t level = 0;  // the layout's index
        std::int32_t score = 0;
        std::int32_t stars = 0;  // the most earned, which may come from another play than the score
    };

    // In the order the layouts first scored.
    const std::vector<Entry>& Scores() const { return scores; }
    // 0 for a layout that never scored.
    std::int32_t BestScore(std::int32_t levelIndex) const;
    std::int32_t BestStars(std::int32_t levelIndex) const;
    // Keeps `score` and `stars` where each beats the layout's best so far and saves the record when
    // either did; true when the score did.
    bool Offer(std::int32_t levelIndex, std::int32_t score, std::int32_t stars = 0);

private:
    friend class Helper;
    void Save();
    const Entry* Find(std::int32_t levelIndex) const;

    std::vector<Entry> scores;
};
