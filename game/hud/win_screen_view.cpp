/*
 * Once the game is won and a score is there to show, each late update moves one clock forward, and
 * the texts follow from it. The first such frame writes the sum, the score then counts up from
 * zero, and the best line appears when the count is complete. Nothing here resets the clock, so an
 * instance counts once.
 */
#include "game/hud/win_screen_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"

namespace {

void Write(engine::Text* text, const char* format, int a, int b = 0) {
    if (!text) return;
    char buffer[48];
    const int length = std::snprintf(buffer, sizeof buffer, format, a, b);
    // snprintf returns the length it wanted, which can exceed the buffer, so the view is cut to
    // the 47 characters that fit.
    if (length > 0) text->Value(std::string_view(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1)));
}

}  // namespace

void WinScreenView::Reflect(engine::Fields<WinScreenView>& fields) {
    fields.Add("_sumText", &WinScreenView::_sumText);
    fields.Add("_scoreText", &WinScreenView::_scoreText);
    fields.Add("_bestText", &WinScreenView::_bestText);
}

void WinScreenView::LateUpdate() {
    const GameManager* game = GameManager::Instance.Get();
    const CanvasController* canvas = CanvasController::Instance.Get();
    const LevelTally* tally = GameManager::CurrentTally();
    if (!game || game->GameState() != GameState::Won || !canvas || !canvas->ShownScore() || !tally) return;
    const WinScore& win = *canvas->ShownScore();
    // A negative slot gives multiplier 0, so 13 baskets read "13 x 0X =".
    if (!_begun) Begin(tally->made, tally->slot >= 0 ? LevelTally::SlotMultiplier(tally->slot) : 0);

    _since += GetWorld().DeltaTime();
    // Negative during the delay and clamped to 0; at 0.9 s it is (0.9 - 0.4) / 1.0 = 0.5.
    const float t = std::clamp((_since - kCountDelaySeconds) / kCountSeconds, 0.0f, 1.0f);
    const int shown = CountUp(0, win.score, t);
    if (shown != _shownScore) {
        _shownScore = shown;
        Write(_scoreText.Get(), "%d", shown);
    }
    if (t >= 1 && !_bestShown) {
        _bestShown = true;
        if (engine::Text* best = _bestText.Get()) {
            if (win.newBest) best->Value("New best!");
            else Write(best, "Best %d", win.best);
        }
    }
}

// Halfway to 104, eased is 1 - 0.25 = 0.75 and 78 shows; from t = 1 the exact target is returned,
// free of float rounding.
int WinScreenView::CountUp(int from, int to, float t) {
    if (t >= 1) return to;
    const float eased = 1 - (1 - t) * (1 - t);
    return from + static_cast<int>(std::floor(static_cast<float>(to - from) * std::max(0.0f, eased)));
}

void WinScreenView::Begin(int made, int multiplier) {
    _begun = true;
    Write(_sumText.Get(), "%d x %dX =", made, multiplier);
    if (engine::Text* best = _bestText.Get()) best->Value("");
}
