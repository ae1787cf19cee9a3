/*
 * Writes the level's name once at scene start, so a daily level has to be chosen before this Start
 * runs to be named here.
 */
#include "game/flow/level_label.h"

#include "engine/core/fields.h"
#include "engine/ui/ui.h"
#include "game/flow/game_manager.h"
#include "game/save/save_manager.h"

void LevelLabel::Reflect(engine::Fields<LevelLabel>& fields) { fields.Add("_prefix", &LevelLabel::_prefix); }

void LevelLabel::Start() {
    engine::Text* text = GetComponent<engine::Text>();
    if (const GameManager* game = GameManager::Instance.Get(); game && game->Daily()) {
        if (text) text->Value("Daily level");
        return;
    }
    const SaveManager* save = SaveManager::Instance.Get();
    // Without a save manager the label falls back to level 1.
    const int level = save ? save->GameSaveState.LastLevel() : 1;
    if (text) text->Value(_prefix + std::to_string(level));
}
