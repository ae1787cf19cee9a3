/*
 * Examines a scene's roots and answers with an empty string or the first problem found. One
 * depth-first search asks whether the scene holds any of the game's managers, live or not; if it
 * holds none, it passes unexamined. Otherwise a stricter search, for active and enabled
 * components, finds the GameManager whose level list is checked, and then a CanvasController.
 */
#include "game/game_scene_check.h"

#include "engine/core/quote.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/input/user_input.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/stack_controller.h"

namespace {

// The first component of type T that will be live once the scene wakes, in file order (the one that
// registers as the Instance).
template <typename T>
T* FirstLive(const engine::GameObject& object) {
    // Nothing below an inactive object is active in the hierarchy, so the whole branch is skipped.
    if (!object.ActiveInHierarchy()) return nullptr;
    if (T* found = object.GetComponent<T>(); found && found->Enabled()) return found;
    for (const engine::Transform* child : object.GetTransform().Children())
        if (T* found = FirstLive<T>(child->GetGameObject())) return found;
    return nullptr;
}

// Takes the roots in order, so a match under an earlier root wins over one under a later root.
template <typename T>
T* FirstLive(const std::vector<engine::GameObject*>& roots) {
    for (const engine::GameObject* root : roots)
        if (T* found = FirstLive<T>(*root)) return found;
    return nullptr;
}

// Ignores active and enabled flags on purpose of the check: a scene whose only GameManager is
// switched off still counts as the game's, and is then refused for lacking a live one.
template <typename... T>
bool HoldsAny(const engine::GameObject& object) {
    if ((object.GetComponent<T>() || ...)) return true;
    for (const engine::Transform* child : object.GetTransform().Children())
        if (HoldsAny<T...>(child->GetGameObject())) return true;
    return false;
}

bool IsSceneOfTheGame(const std::vector<engine::GameObject*>& roots) {
    for (const engine::GameObject* root : roots)
        if (HoldsAny<GameManager, CanvasController, Ortelune::UserInput, StackController, ForwardsMovement>(*root)) return true;
    return false;
}

std::string AtField(const GameManager& manager, const std::string& field, const std::string& problem) {
    return "object " + engine::Quoted(manager.GetGameObject().Path()) + ", component \"GameManager\", field \"" + field +
           "\": " + problem;
}

}  // namespace

std::string CheckGameScene(const std::vector<engine::GameObject*>& roots) {
    if (!IsSceneOfTheGame(roots)) return {};
    const GameManager* manager = FirstLive<GameManager>(roots);
    if (!manager) return "a scene of the game needs an active object with an enabled GameManager, and has none";
    const auto& levels = manager->Levels();
    if (levels.empty()) return AtField(*manager, "levels", "lists no level; the game needs at least one");
    // The index becomes part of the field name, so an empty third entry is reported as
    // "levels[2]".
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (!levels[i]) return AtField(*manager, "levels[" + std::to_string(i) + "]", "is null; every entry must be a level object");
    // The list is known not to be empty here, so size() - 1 cannot wrap. With three levels an
    // offset of 2 passes, and 3 gives "is 3, outside 0..2 for 3 levels".
    if (manager->LevelOffset() >= static_cast<int>(levels.size()))
        return AtField(*manager, "levelOffset",
                       "is " + std::to_string(manager->LevelOffset()) + ", outside 0.." + std::to_string(levels.size() - 1) +
                           " for " + std::to_string(levels.size()) + (levels.size() == 1 ? " level" : " levels"));
    if (!FirstLive<CanvasController>(roots))
        return "a scene of the game needs an active object with an enabled CanvasController (the canvas with the start "
               "button), and has none";
    return {};
}
