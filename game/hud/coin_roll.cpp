/*
 * Each late update after a level's end turns the time since then into a number between the old and
 * the new coin total. The shown number doubles as state: while negative, it marks the first pass.
 */
#include "game/hud/coin_roll.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "game/flow/game_manager.h"
#include "game/hud/win_screen_view.h"

void CoinRoll::Reflect(engine::Fields<CoinRoll>& fields) {
    fields.Add("_countText", &CoinRoll::_countText);
    fields.Add("_gainText", &CoinRoll::_gainText);
}

void CoinRoll::LateUpdate() {
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->GameState() == GameState::Null || game->GameState() == GameState::Playing) return;
    const bool first = _shown < 0;
    // The first pass adds no time, so the delay starts from 0.
    if (!first) _since += GetWorld().DeltaTime();
    // Stays 0 through the delay, then climbs to 1 and holds there.
    const float t = std::clamp((_since - WinScreenView::kCountDelaySeconds) / WinScreenView::kCountSeconds, 0.0f, 1.0f);
    const int shown = WinScreenView::CountUp(game->CoinsBefore(), game->CoinsBefore() + game->CoinsPaid(), t);
    char buffer[16];
    if (first) {
        if (engine::Text* gain = _gainText.Get()) {
            std::snprintf(buffer, sizeof buffer, "+%d", game->CoinsPaid());
            gain->Value(buffer);
        }
    }
    if (shown == _shown) return;
    _shown = shown;
    if (engine::Text* count = _countText.Get()) {
        std::snprintf(buffer, sizeof buffer, "%d", shown);
        count->Value(buffer);
    }
}
