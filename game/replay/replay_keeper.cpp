/*
 * Keeps the replay of a won level and offers it for watching and sharing. Awake loads the stored
 * runs, Start takes the level, and LateUpdate waits for the game to end, keeps a win and brings
 * the buttons up to date. ShowButtons also works out _playable, which Watch and Share both test.
 */
#include "game/replay/replay_keeper.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/replay/replays.h"
#include "engine/store/preferences_store.h"
#include "game/flow/game_manager.h"
#include "game/save/save_manager.h"

void ReplayKeeper::Reflect(engine::Fields<ReplayKeeper>& fields) {
    fields.Add("_watchButton", &ReplayKeeper::_watchButton);
    fields.Add("_shareButton", &ReplayKeeper::_shareButton);
    fields.Add("_shareLabel", &ReplayKeeper::_shareLabel);
    fields.Add("_replayBadge", &ReplayKeeper::_replayBadge);
}

void ReplayKeeper::Awake() {
    if (Instance) return;
    Instance = this;
    _save.Load(engine::Preferences());
}

void ReplayKeeper::Start() {
    if (const SaveManager* save = SaveManager::Instance.Get()) _level = save->GameSaveState.LastLevel();
    ShowButtons();
}

void ReplayKeeper::LateUpdate() {
    if (engine::GameObject* badge = _replayBadge.Get()) {
        const engine::Replays* replays = GetWorld().GetSystem<engine::Replays>();
        const bool playing = replays && replays->Playing();
        // Touches the badge only when the state changes, not on every frame.
        if (badge->ActiveSelf() != playing) badge->SetActive(playing);
    }
    const GameManager* game = GameManager::Instance.Get();
    // _ended lets this run once, though the game stays in its end state on later frames. KeepRun
    // comes before ShowButtons so that the run just offered can count as the best.
    if (!_ended && game && game->GameState() != GameState::Null && game->GameState() != GameState::Playing) {
        _ended = true;
        if (game->GameState() == GameState::Won) KeepRun();
        ShowButtons();
    }
    const engine::ShareOutcome outcome = engine::LastShareOutcome();
    // Until Share sets _shownOutcome to Pending it is None, so the outcome of an earlier share
    // leaves the label alone.
    if (outcome != _shownOutcome && _shownOutcome != engine::ShareOutcome::None) {
        if (engine::Text* label = _shareLabel.Get()) {
            if (outcome == engine::ShareOutcome::Copied) label->Value("Link copied");
            else if (outcome == engine::ShareOutcome::Failed) label->Value("Not copied");
        }
    }
    if (_shownOutcome != engine::ShareOutcome::None) _shownOutcome = outcome;
}

void ReplayKeeper::KeepRun() {
    const engine::Replays* replays = GetWorld().GetSystem<engine::Replays>();
    const GameManager* game = GameManager::Instance.Get();
    // A replay's win is the run it replays: nothing new to keep. A daily level is laid from its date,
    // which a replay does not carry: its runs are not kept.
    if (!replays || !game || replays->InReplayScene() || _level < 1 || game->Daily()) return;
    // A local copy, so setting the level does not alter the recording.
    engine::Replay run = replays->Recording();
    run.level = _level;
    _save.Offer(_level, game->Tally().Score(), engine::ReplayText(run), engine::Preferences());
}

void ReplayKeeper::ShowButtons() {
    const GameManager* game = GameManager::Instance.Get();
    const ReplaySave::Run* best = game && game->Daily() ? nullptr : _save.Best(_level);
    // Without a best run this is false, which hides both buttons.
    _playable = best && PlayableHere(best->replay);
    if (engine::GameObject* watch = _watchButton.Get()) {
        watch->SetActive(_playable);
        // Alone in the row where nothing can be shared.
        if (!engine::CanShare()) {
            engine::Vector3 at = watch->GetTransform().LocalPosition();
            at.x = 0;
            watch->GetTransform().LocalPosition(at);
        }
    }
    if (engine::GameObject* share = _shareButton.Get()) share->SetActive(_playable && engine::CanShare());
}

void ReplayKeeper::Watch() {
    if (!_playable) return;
    const ReplaySave::Run* best = _save.Best(_level);
    engine::Replays* replays = GetWorld().GetSystem<engine::Replays>();
    if (!best || !replays || replays->Pending() || replays->Playing()) return;
    engine::Replay replay;
    std::string error;
    // The stored text is parsed again, and a replay whose stamp differs from this build's is not
    // started.
    if (!engine::ParseReplayText(best->replay, replay, error) || replay.build != engine::BuildStamp()) return;
    replays->Watch(GetWorld(), std::move(replay));
}

void ReplayKeeper::Share() {
    const ReplaySave::Run* best = _save.Best(_level);
    if (!best || !_playable || !engine::CanShare()) return;
    if (engine::Text* label = _shareLabel.Get()) label->Value("Copying...");
    // Set before the share starts, so that even an outcome that comes at once differs from it and
    // LateUpdate changes the label.
    _shownOutcome = engine::ShareOutcome::Pending;
    engine::Share(best->replay);
}
