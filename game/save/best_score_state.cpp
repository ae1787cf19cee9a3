/*
 * Looks entries up by a linear search and reads a missing one as score 0 and stars 0, so Offer
 * compares a first play like any other.
 */
#include "game/save/best_score_state.h"

#include "game/save/save_manager.h"

const BestScoreState::Entry* BestScoreState::Find(std::int32_t levelIndex) const {
    for (const Entry& entry : scores)
        if (entry.level == levelIndex) return &entry;
    return nullptr;
}

std::int32_t BestScoreState::BestScore(std::int32_t levelIndex) const {
    const Entry* entry = Find(levelIndex);
    return entry ? entry->score : 0;
}

std::int32_t BestScoreState::BestStars(std::int32_t levelIndex) const {
    const Entry* entry = Find(levelIndex);
    return entry ? entry->stars : 0;
}

bool BestScoreState::Offer(std::int32_t levelIndex, std::int32_t score, std::int32_t stars) {
    const bool betterScore = score > BestScore(levelIndex);
    const bool moreStars = stars > BestStars(levelIndex);
    // Score and stars are judged apart: against a stored 120 with 2 stars, an offer of 100 with 3
    // keeps the 120, raises the stars, saves and returns false. A first play with 0 and 0 beats
    // nothing and adds no entry.
    if (!betterScore && !moreStars) return false;
    Entry* entry = const_cast<Entry*>(Find(levelIndex));
    if (!entry) entry = &scores.emplace_back(Entry{levelIndex, 0, 0});
    if (betterScore) entry->score = score;
    if (moreStars) entry->stars = stars;
    Save();
    return betterScore;
}

void BestScoreState::Save() {
    if (SaveManager* manager = SaveManager::Instance.Get()) manager->SaveBestScores();
}
