// Decides which level layout of the scene is shown, holds the game state every gameplay component
// consults, and carries out the end of a level: UI signals, haptics and, on a win, the saved level
// advance. The first live manager registers; a later one is left alone and unregistered.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/flow/game_state.h"

class GameManager final : public engine::Component {
public:
    static inline engine::Ref<GameManager> Instance;

    ::GameState GameState() const { return gameState; }

    // Once per scene; fires the run animation.
    void StartGame();
    // Each ends the level while it is Playing and is ignored otherwise.
    void WonGame() { UpdateGameState(GameState::Won); }
    void FailedGame() { UpdateGameState(GameState::Failed); }
    void DrawGame() { UpdateGameState(GameState::Draw); }
    void UpdateGameState(::GameState gameState);
    // Back to the scene with build index 0.
    void RestartLevel();

    // The tuning values as the scene set them.
    const std::vector<engine::Ref<engine::GameObject>>& Levels() const { return levels; }
    int LevelOffset() const { return levelOffset; }

    static void Reflect(engine::Fields<GameManager>& fields) {
        fields.Add("gameStarted", &GameManager::gameStarted);
        fields.Add("gameState", &GameManager::gameState);
        // Below the count of levels too: the game scene's check tells (game_scene_check.h).
        fields.Add("levelOffset", &GameManager::levelOffset, {0, std::numeric_limits<int>::max()});
        fields.Add("levels", &GameManager::levels);
    }

protected:
    void Awake() override;
    void Start() override;

private:
    // The list index for the saved level: each entry once in order, then the entries from levelOffset
    // to the end over and over.
    int GetLevelIndex(int extraOffSet) const;
    void ChooseLevel();
    // An offset outside the list would make the cycle pick a missing entry; it falls back to 0.
    void CheckLevelOffset();
    void ChangeState(::GameState value);
    void DoEndGame();
    void Won();
    void Failed();
    void Draw();

    bool gameStarted = false;
    ::GameState gameState = GameState::Null;
    int levelOffset = 0;
    std::vector<engine::Ref<engine::GameObject>> levels;
};
