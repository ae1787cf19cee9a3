/*
 * Chooses the layout a scene plays and carries the level from start to outcome, coins and result
 * screen. Awake repairs the level offset before Start picks a layout, either the requested daily
 * one or the one the saved progress points to. The endings shown here go through UpdateGameState,
 * which acts only while the state is Playing, so a level is paid and shown once. It sets the state
 * first, then the landing slot, then the coins, then the win, loss or draw handling, and each of
 * these steps reads what the earlier ones stored.
 */
#include "game/flow/game_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/store/preferences_store.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/daily_level.h"
#include "game/flow/finale_view.h"
#include "game/flow/level_coins.h"
#include "game/flow/level_tuning.h"
#include "game/flow/player_view.h"
#include "game/flow/star_row.h"
#include "game/save/save_manager.h"
#include "game/services/effect_cues.h"
#include "game/services/haptic.h"
#include "game/services/sound.h"
#include "game/util/registered.h"

namespace {

// The saved progress; a scene without a save manager plays as a fresh install.
int SavedLastLevel() {
    SaveManager* save = SaveManager::Instance.Get();
    return save ? save->GameSaveState.LastLevel() : 1;
}

// With no controller registered the trigger is dropped, and the level still ends normally.
void FireUiTrigger(std::string_view name) {
    if (CanvasController* canvas = CanvasController::Instance.Get()) canvas->SetTrigger(name);
}

}  // namespace

void GameManager::Reflect(engine::Fields<GameManager>& fields) {
    fields.Add("gameStarted", &GameManager::gameStarted);
    fields.Add("gameState", &GameManager::gameState);
    // Below the count of levels too: the game scene's check tells (game_scene_check.h).
    fields.Add("levelOffset", &GameManager::levelOffset, {0, std::numeric_limits<int>::max()});
    fields.Add("levels", &GameManager::levels);
    fields.Add("dailyLevels", &GameManager::dailyLevels);
    fields.Add("playForStakes", &GameManager::playForStakes);
}

void GameManager::Awake() {
    if (!Instance) Instance = this;
    CheckLevelOffset();
}

void GameManager::Start() { ChooseLevel(); }

// GetLevelIndex takes a remainder by count - levelOffset, so an offset equal to the count would
// divide by zero. This must therefore run before ChooseLevel.
void GameManager::CheckLevelOffset() {
    if (levels.empty()) return;  // nothing is chosen from an empty list
    const int count = static_cast<int>(levels.size());
    if (levelOffset >= 0 && levelOffset < count) return;
    engine::LogError("GameManager.levelOffset on " + GetGameObject().Path() + " is " + std::to_string(levelOffset) +
                     ", outside 0.." + std::to_string(count - 1) + " for " + std::to_string(count) +
                     " levels; using 0");
    levelOffset = 0;
}

// Past the end of the list, levels repeat from levelOffset on. With 10 levels and offset 3, saved
// level 10 gives index 9, level 11 gives 3 + (10 - 3) % 7 = 3, and level 12 gives 4. The list must
// not be empty. A saved level below 1 comes back as a negative index, which the caller has to
// handle.
int GameManager::GetLevelIndex(int extraOffSet) const {
    const int count = static_cast<int>(levels.size());
    // Wide enough for any saved value, so that a damaged one cannot overflow.
    const std::int64_t index = std::int64_t{extraOffSet} + SavedLastLevel() - 1;
    if (index < count) return static_cast<int>(std::max<std::int64_t>(index, std::numeric_limits<int>::min()));
    return levelOffset + static_cast<int>((index - levelOffset) % (count - levelOffset));
}

// Each entry is compared with the chosen layout, so a null layout switches all of them off.
void GameManager::Show(engine::GameObject* layout) {
    _layout = layout;
    for (const auto& level : levels)
        if (engine::GameObject* object = level.Get()) object->SetActive(object == layout);
    for (const auto& level : dailyLevels)
        if (engine::GameObject* object = level.Get()) object->SetActive(object == layout);
}

// Returns false before changing anything when there is no usable layout, so ChooseLevel can fall
// back to the numbered levels.
bool GameManager::ChooseDaily(engine::CalendarDate date) {
    if (dailyLevels.empty()) return false;
    const std::int64_t days = date.DaysSinceEpoch();
    const auto count = static_cast<std::int64_t>(dailyLevels.size());
    // The second remainder keeps dates before the epoch in range: with 7 layouts, day -1 gives -1
    // % 7 = -1, then (-1 + 7) % 7 = 6.
    engine::GameObject* layout = dailyLevels[static_cast<std::size_t>(((days % count) + count) % count)].Get();
    if (!layout) return false;
    // From here on a set _daily makes the level end use the per-date record and leave the numbered
    // progress alone.
    _daily = date;
    const SaveManager* save = SaveManager::Instance.Get();
    _dailyTry = !save || save->Daily.TryOpen(date.Number());
    if (engine::Trace::Enabled())
        engine::Trace::Event("level_chosen").Field("index", -1).Field("daily", date.Iso()).Field("try", _dailyTry);
    Show(layout);
    return true;
}

void GameManager::ChooseLevel() {
    if (const std::optional<engine::CalendarDate> date = DailyLevel::Requested(GetWorld()); date && ChooseDaily(*date)) return;
    if (levels.empty()) return;
    int index = GetLevelIndex(0);
    if (index < 0) {
        // Progress below the first level only comes from a damaged save.
        engine::LogError("GameManager: saved LastLevel " + std::to_string(SavedLastLevel()) +
                         " is below 1; showing the first level");
        index = 0;
    }
    _levelIndex = index;
    if (engine::Trace::Enabled()) engine::Trace::Event("level_chosen").Field("index", index);
    Show(levels[static_cast<std::size_t>(index)].Get());
}

void GameManager::ChangeState(::GameState value) {
    if (value == gameState) return;
    gameState = value;
    if (engine::Trace::Enabled()) engine::Trace::Event("game_state").Field("value", GameStateName(value));
}

void GameManager::StartGame() {
    if (gameStarted) return;
    gameStarted = true;
    ChangeState(GameState::Playing);
    if (PlayerView* player = Registered<PlayerView>::Get()) player->SetTrigger("RunAnimIn");
}

// The first ending wins: once the state has left Playing, later calls return here, which keeps
// coins from being paid twice.
void GameManager::UpdateGameState(::GameState value) {
    if (gameState != GameState::Playing) return;
    ChangeState(value);
    // Read here as well as in FinishLevel, because a level can also end without going through
    // FinishLevel.
    if (const FinaleLanding* area = Registered<FinaleLanding>::Get()) _tally.slot = area->LandingSlotIndex();
    TraceLevelEnd();
    // The coins, the progress and the best a level end changes reach the disk in one write.
    const engine::PreferencesStore::WriteBatch batch(engine::Preferences());
    // Must come before DoEndGame: it notes the daily best from before this run, which RecordScore
    // needs to tell a new best.
    PayCoins();
    DoEndGame();
}

// The reason is stored first because UpdateGameState shows the lose screen before it returns. The
// state check keeps a late call from replacing the reason of an ending already shown.
void GameManager::FailedGame(LossReason reason) {
    if (gameState != GameState::Playing) return;
    _lossReason = reason;
    UpdateGameState(GameState::Failed);
}

int GameManager::SlotCount() {
    const FinaleLanding* area = Registered<FinaleLanding>::Get();
    return area ? area->SlotCount() : 0;
}

StarMarks GameManager::Marks() const {
    const engine::GameObject* layout = _layout.Get();
    const LevelTuning* tuning = layout ? layout->GetComponent<LevelTuning>() : nullptr;
    return tuning ? tuning->Marks() : StarMarks{};
}

// Ends the level early when the shots made are too few to go on. The state is read again at the
// end, so true tells the caller that the level ended in this call.
bool GameManager::ShootingPhaseOver() {
    if (!playForStakes || gameState != GameState::Playing) return false;
    if (_tally.made == 0) DrawGame();
    else if (_tally.made < BasketsToPass(_tally.shots, Marks())) FailedGame(LossReason::TooFewBaskets);
    return gameState != GameState::Playing;
}

void GameManager::FinishLevel() {
    // The landing scores from here on, before the outcome is decided on it.
    if (const FinaleLanding* area = Registered<FinaleLanding>::Get()) _tally.slot = area->LandingSlotIndex();
    // Without stakes, reaching the finish is a win whatever was scored.
    if (!playForStakes) return WonGame();
    // No basket at all is a draw, not a loss. Zero stars fail only if the layout's first mark is
    // above 0, so a layout without that mark cannot be lost here.
    if (_tally.made == 0) DrawGame();
    else if (Stars() == 0 && Marks().one > 0) FailedGame(LossReason::ShortOfTheMark);
    else WonGame();
}

void GameManager::TraceLevelEnd() const {
    if (!engine::Trace::Enabled()) return;
    engine::Trace::Line line = engine::Trace::Event("level_end");
    line.Field("index", _levelIndex)
        .Field("state", GameStateName(gameState))
        .Field("collected", _tally.collected)
        .Field("racked", _tally.racked)
        .Field("shots", _tally.shots)
        .Field("made", _tally.made)
        .Field("slot", _tally.slot)
        .Field("score", _tally.Score());
    if (_daily) line.Field("daily", _daily->Iso());
}

void GameManager::PayCoins() {
    SaveManager* save = SaveManager::Instance.Get();
    if (!save) return;
    _coinsBefore = save->Coins.Total();
    const int stars = Stars();
    if (_daily) {
        // Looked up before Record below, which may change the day's entry; a date with no entry
        // counts as 0.
        const DailySaveState::Day* day = save->Daily.Find(_daily->Number());
        _dailyBestBefore = day ? day->score : 0;
    }
    // A numbered level always pays. A daily one pays only if Record accepts the run, and its win
    // bonus depends on the same answer.
    const bool paid = !_daily || save->Daily.Record(_daily->Number(), _tally.Score(), stars, gameState == GameState::Won);
    if (paid) {
        save->Coins.Earn(LevelCoins(gameState, _tally, stars), CoinReason(gameState));
        if (_daily && gameState == GameState::Won) save->Coins.Earn(kDailyBonus, "daily");
    }
    // Taken as the difference of the totals, so it covers the level's coins and the daily bonus
    // together.
    _coinsPaid = save->Coins.Total() - _coinsBefore;
}

void GameManager::RecordScore() {
    const int score = _tally.Score();
    SaveManager* save = SaveManager::Instance.Get();
    const int stars = Stars();
    if (_daily) {
        // The daily level keeps its bests per date, in its own record.
        const DailySaveState::Day* day = save ? save->Daily.Find(_daily->Number()) : nullptr;
        const int best = day ? day->score : score;
        // PayCoins has already recorded this run, so the score is compared with the best saved
        // beforehand: after a best of 40, a 55 is new and another 40 is not.
        if (CanvasController* canvas = CanvasController::Instance.Get()) canvas->ShowScore(score, best, score > _dailyBestBefore);
        if (StarRow* row = StarRow::Instance.Get()) row->Show(stars, day ? day->stars : stars);
        return;
    }
    // Offered before the best is read, so the best shown can include this run. The key is the
    // layout's index, not the saved level number, so a layout that comes round again shares one
    // record.
    const bool newBest = save && save->BestScores.Offer(_levelIndex, score, stars);
    const int best = save ? save->BestScores.BestScore(_levelIndex) : score;
    if (CanvasController* canvas = CanvasController::Instance.Get()) canvas->ShowScore(score, best, newBest);
    if (StarRow* row = StarRow::Instance.Get()) row->Show(stars, save ? save->BestScores.BestStars(_levelIndex) : stars);
}

void GameManager::DoEndGame() {
    switch (gameState) {
        case GameState::Failed: Failed(); break;
        case GameState::Won: Won(); break;
        case GameState::Draw: Draw(); break;
        default: break;
    }
}

// A daily win leaves LastLevel as it was, so the numbered levels resume where they stopped. The
// score is handed over before the WIN trigger, so the screen has it when it appears.
void GameManager::Won() {
    Haptic::Success();
    EffectCues::LevelWon();
    Sound::Play(SoundEffect::Win);
    if (SaveManager* save = SaveManager::Instance.Get(); save && !_daily)
        save->GameSaveState.LastLevel(NextLevel(save->GameSaveState.LastLevel()));
    RecordScore();
    FireUiTrigger("OUT");
    FireUiTrigger("WIN");
    FireUiTrigger("FillBarEndOut");
}

// The words are set before the LOSE trigger brings up the screen that shows them.
void GameManager::Failed() {
    if (CanvasController* canvas = CanvasController::Instance.Get()) {
        const LossWords words = WordsFor(_lossReason, _tally, Marks(), SlotCount());
        canvas->ShowLoss(words.title, words.reason);
    }
    FireUiTrigger("OUT");
    FireUiTrigger("LOSE");
    Haptic::Failure();
    Sound::Play(SoundEffect::Lose);
}

// Neither progress nor best score changes here, though PayCoins has already run for the draw.
void GameManager::Draw() {
    Haptic::Failure();
    // A draw ends the level without a win: it sounds as a loss.
    Sound::Play(SoundEffect::Lose);
    FireUiTrigger("OUT");
    FireUiTrigger("DRAW");
}

// Loads the scene at build index 0, unlike the HUD's Retry, which reloads whichever scene is
// active.
void GameManager::RestartLevel() { GetWorld().LoadScene(0); }
