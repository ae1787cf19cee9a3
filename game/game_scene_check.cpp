/*
 * Walks a scene's object tree and answers with the first problem found as a sentence, or with an
 * empty string when the scene may be played. Scenes without any of the game's managers pass
 * straight away. For the others the checks run in a fixed order, and later ones rely on earlier
 * ones having returned: a manager is found before its fields are read, and the level list is known
 * to be filled before the offset is compared with it. Nothing in the scene is changed.
 */
#include "game/game_scene_check.h"

#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/physics/colliders.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/input/user_input.h"
#include "game/locker/locker_screen.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/stack_controller.h"
#include "game/save/save_manager.h"

namespace {

// The first component of type T that will be live once the scene wakes, in file order (the one that
// registers as the Instance).
template <typename T>
T* FirstLive(const engine::GameObject& object) {
    // An inactive object ends the search of its whole branch, as nothing below it can be active in
    // the hierarchy either.
    if (!object.ActiveInHierarchy()) return nullptr;
    // The object itself comes before its children, so the search runs depth first, parents ahead
    // of descendants.
    if (T* found = object.GetComponent<T>(); found && found->Enabled()) return found;
    for (const engine::Transform* child : object.GetTransform().Children())
        if (T* found = FirstLive<T>(child->GetGameObject())) return found;
    return nullptr;
}

template <typename T>
T* FirstLive(const std::vector<engine::GameObject*>& roots) {
    for (const engine::GameObject* root : roots)
        if (T* found = FirstLive<T>(*root)) return found;
    return nullptr;
}

template <typename... T>
bool HoldsAny(const engine::GameObject& object) {
    // The fold asks for each listed type in turn and stops at the first one present. Unlike
    // FirstLive it ignores whether the object is active or the component enabled.
    if ((object.GetComponent<T>() || ...)) return true;
    for (const engine::Transform* child : object.GetTransform().Children())
        if (HoldsAny<T...>(child->GetGameObject())) return true;
    return false;
}

bool IsSceneOfTheGame(const std::vector<engine::GameObject*>& roots) {
    // Switched-off managers count here on purpose of the later checks: a scene whose only
    // GameManager is disabled is still a scene of the game, and is then refused for having no live
    // one instead of passing as a scene of engine parts.
    for (const engine::GameObject* root : roots)
        if (HoldsAny<GameManager, CanvasController, Ortelune::UserInput, StackController, ForwardsMovement>(*root)) return true;
    return false;
}

std::string AtField(const engine::Component& component, const char* type, const std::string& field,
                    const std::string& problem) {
    return "object " + engine::Quoted(component.GetGameObject().Path()) + ", component \"" + type + "\", field \"" +
           field + "\": " + problem;
}

std::string AtField(const GameManager& manager, const std::string& field, const std::string& problem) {
    return AtField(manager, "GameManager", field, problem);
}

std::string NumberText(float value) {
    // std::to_string writes six decimals, so 2.5 arrives as "2.500000" and leaves as "2.5". For 0
    // the zeros go until "0." is left, and the point is dropped after the loop. The point also
    // shields the whole part: 100 stays "100". Texts for infinity and NaN end in neither and pass
    // unchanged.
    std::string text = std::to_string(value);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Colliders of no size never touch anything: legal, but in a level almost surely a slip. Said once per
// scene, with the first one found and how many there are.
void WarnOfEmptyColliders(const std::vector<engine::GameObject*>& roots) {
    std::size_t count = 0;
    std::string first;
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& object) {
        const auto* box = object.GetComponent<engine::BoxCollider>();
        const auto* sphere = object.GetComponent<engine::SphereCollider>();
        // A box is empty as soon as one side is 0. An object with both an empty box and an empty
        // sphere counts once.
        const bool empty = (box && (box->Size().x == 0 || box->Size().y == 0 || box->Size().z == 0)) ||
                           (sphere && sphere->Radius() == 0);
        // The count goes up for every empty object, but only the first, seen while it is still 0,
        // gives its path.
        if (empty && count++ == 0) first = object.Path();
        for (const engine::Transform* child : object.GetTransform().Children()) visit(child->GetGameObject());
    };
    for (const engine::GameObject* root : roots) visit(*root);
    if (count == 0) return;
    // The named object is left out of the rest: three empty ones read "(and 2 more objects)".
    engine::LogWarning("object " + engine::Quoted(first) + " has a collider of size 0, which never touches anything" +
                       (count > 1 ? " (and " + std::to_string(count - 1) + " more objects)" : std::string()));
}

}  // namespace

std::string CheckGameScene(const std::vector<engine::GameObject*>& roots) {
    if (roots.empty()) return "the scene holds no object, so there is nothing to play";
    if (!IsSceneOfTheGame(roots)) return {};
    const GameManager* manager = FirstLive<GameManager>(roots);
    if (!manager) return "a scene of the game needs an active object with an enabled GameManager, and has none";
    const auto& levels = manager->Levels();
    if (levels.empty()) return AtField(*manager, "levels", "lists no level; the game needs at least one");
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (!levels[i]) return AtField(*manager, "levels[" + std::to_string(i) + "]", "is null; every entry must be a level object");
    // The cast keeps the comparison signed. With 3 levels an offset of 3 is refused as "outside
    // 0..2 for 3 levels"; the size minus 1 can't wrap, since an empty list has already returned.
    if (manager->LevelOffset() >= static_cast<int>(levels.size()))
        return AtField(*manager, "levelOffset",
                       "is " + std::to_string(manager->LevelOffset()) + ", outside 0.." + std::to_string(levels.size() - 1) +
                           " for " + std::to_string(levels.size()) + (levels.size() == 1 ? " level" : " levels"));
    if (!FirstLive<CanvasController>(roots))
        return "a scene of the game needs an active object with an enabled CanvasController (the canvas with the start "
               "button), and has none";
    if (!FirstLive<SaveManager>(roots))
        return "a scene of the game needs an active object with an enabled SaveManager (it keeps the progress), and "
               "has none";
    const ForwardsMovement* movement = FirstLive<ForwardsMovement>(roots);
    if (!movement)
        return "a scene of the game needs an active object with an enabled ForwardsMovement (the runner), and has none";
    // Written as a negated test so that NaN, which compares false with everything, is refused
    // along with 0 and negative speeds; infinity needs the second test.
    if (const float speed = movement->ForwardsMovementSpeed(); !(speed > 0) || !std::isfinite(speed))
        return AtField(*movement, "ForwardsMovement", "_forwardsMovementSpeed",
                       "is " + NumberText(speed) + "; the runner needs a speed above 0 to reach the end of a level");
    const StackController* stack = FirstLive<StackController>(roots);
    if (!stack) return "a scene of the game needs an active object with an enabled StackController, and has none";
    if (stack->StackObjects().empty())
        return AtField(*stack, "StackController", "_stackObjects", "lists no slot; the stack needs at least one");
    // The locker is optional: a scene without a live one passes, and no catalog is loaded for it.
    if (const LockerScreen* locker = FirstLive<LockerScreen>(roots)) {
        // Prices are content: a bad catalog is refused with the scene, as a bad controller is.
        LockerCatalogLoad load = LoadLockerCatalog(locker->CatalogFile());
        if (!load.catalog) return AtField(*locker, "LockerScreen", "_catalogFile", load.error);
    }
    // Reached only by a scene that has passed everything else; the warning goes to the log and
    // doesn't refuse the scene.
    WarnOfEmptyColliders(roots);
    return {};
}
