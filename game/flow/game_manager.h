// Decides which level layout of the scene is shown, holds the game state every gameplay component
// consults, and carries out the end of a level: UI signals, haptics and, on a win, the saved level
// advance and the score. It keeps the level's tally, which the gameplay components count into, and
// writes it to the trace as "level_end" when the level ends. The first live manager registers; a later
// one is left alone and unregistered.
//
// With `playForStakes` on, a level can be lost or drawn in play: a shooting phase that starts with an
// empty rack and no ball on its way loses it; one that ends without a basket draws it, and one whose
// baskets could not reach a star on the best slot loses it, both at once, with no finale to play for
// nothing; a landing under the first star's mark loses it (the pass rule, level_stars.h).
//
// Every ended level pays coins (level_coins.h). When the daily level is asked for (daily_level.h) it
// shows one of `dailyLevels` in place of the numbered level: its end neither advances the saved level
// nor keeps a best, and its result is kept per date instead.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/calendar_date.h"
#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "game/flow/game_state.h"
#include "game/flow/level_stars.h"
#include "game/flow/level_tally.h"
#include "game/flow/loss_words.h"

class GameManager final : public engine::Component {
public:
    static inline engine::InstanceRef<GameManager> Instance;

    ::GameState GameState() const { return gameState; }

    // Once per scene; fires the run animation.
    void StartGame();
    // Each ends the level while it is Playing and is ignored otherwise.
    void WonGame() { UpdateGameState(GameState::Won); }
    void FailedGame() { FailedGame(LossReason::None); }
    void FailedGame(LossReason reason);
    void DrawGame() { UpdateGameState(GameState::Draw); }
    void UpdateGameState(::GameState gameState);
    // The finale's last throw: a win; played for stakes, a draw when no shot went in and a loss when the
    // score is under the first star's mark.
    void FinishLevel();
    // The shooting phase is over. Played for stakes, a phase without a basket draws the level and one
    // whose baskets cannot pass on any slot loses it; true when the level ended here.
    bool ShootingPhaseOver();
    // Back to the scene with build index 0.
    void RestartLevel();

    bool PlaysForStakes() const { return playForStakes; }
    const LevelTally& Tally() const { return _tally; }
    // The registered manager's tally, for the components that count into it; nullptr without one.
    static LevelTally* CurrentTally() {
        GameManager* manager = Instance.Get();
        return manager ? &manager->_tally : nullptr;
    }
    // The index in `levels` of the layout shown; -1 before the choice, without levels and for the daily level.
    int LevelIndex() const { return _levelIndex; }
    // The layout shown; nullptr before the choice.
    engine::GameObject* Layout() const { return _layout.Get(); }
    // The date whose daily level is shown; none for a numbered level.
    const std::optional<engine::CalendarDate>& Daily() const { return _daily; }
    // Whether the daily level shown is the day's try for its bonus (else it is practice).
    bool DailyTry() const { return _dailyTry; }
    // The coin total before the level's end paid, and what it paid (0 until it ended).
    int CoinsBefore() const { return _coinsBefore; }
    int CoinsPaid() const { return _coinsPaid; }
    // The tuning values as the scene set them.
    const std::vector<engine::Ref<engine::GameObject>>& Levels() const { return levels; }
    int LevelOffset() const { return levelOffset; }
    // The shown layout's star marks (none without its LevelTuning: every score passes).
    StarMarks Marks() const;
    // The stars the level's tally gives now (the score counts once the finale has landed).
    int Stars() const { return LevelStars(_tally, SlotCount(), Marks()); }
    // Slots of the shown layout's finale row; 0 before it woke.
    static int SlotCount();
    LossReason Loss() const { return _lossReason; }

    static void Reflect(engine::Fields<GameManager>& fields);

protected:
    void Awake() override;
    void Start() override;

private:
    // The list index for the saved level: each entry once in order, then the entries from levelOffset
    // to the end over and over.
    int GetLevelIndex(int extraOffSet) const;
    void ChooseLevel();
    // Shows `date`'s daily level; false when the scene has none.
    bool ChooseDaily(engine::CalendarDate date);
    void Show(engine::GameObject* layout);
    // An offset outside the list would make the cycle pick a missing entry; it falls back to 0.
    void CheckLevelOffset();
    void ChangeState(::GameState value);
    void DoEndGame();
    void Won();
    void Failed();
    void Draw();
    void TraceLevelEnd() const;
    // Shows the score and the stars and keeps them where they are the layout's best.
    void RecordScore();
    // Pays the level's coins and, for the daily level, keeps its result for the date.
    void PayCoins();

    bool gameStarted = false;
    ::GameState gameState = GameState::Null;
    int levelOffset = 0;
    std::vector<engine::Ref<engine::GameObject>> levels;
    // The daily level's layouts, one per look; the date picks one.
    std::vector<engine::Ref<engine::GameObject>> dailyLevels;
    bool playForStakes = false;
    LevelTally _tally;
    int _levelIndex = -1;
    engine::Ref<engine::GameObject> _layout;
    std::optional<engine::CalendarDate> _daily;
    bool _dailyTry = false;
    int _dailyBestBefore = 0;  // the date's best score before this play
    int _coinsBefore = 0;
    int _coinsPaid = 0;
    LossReason _lossReason = LossReason::None;
};
