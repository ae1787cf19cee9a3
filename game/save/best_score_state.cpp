/*
 * Finds a layout's best by walking an unsorted list, and writes the record out each time a score
 * raises it.
 */
#include "game/save/best_score_state.h"

#include "game/save/save_manager.h"

std::int32_t BestScoreState::BestScore(std::int32_t levelIndex) const {
    for (const Entry& entry : scores)
        if (entry.first == levelIndex) return entry.second;
    return 0;
}

bool BestScoreState::Offer(std::int32_t levelIndex, std::int32_t score) {
    // A tie changes nothing; an unscored layout reads as 0, so a first score must be above 0.
    if (score <= BestScore(levelIndex)) return false;
    bool found = false;
    for (Entry& entry : scores)
        if (entry.first == levelIndex) entry.second = score, found = true;
    if (!found) scores.emplace_back(levelIndex, score);
    Save();
    return true;
}

void BestScoreState::Save() {
    if (SaveManager* manager = SaveManager::Instance.Get()) manager->SaveBestScores();
}
