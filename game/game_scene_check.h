// What the game needs of a scene of its own beyond what loads. A scene holding any of the managers a
// level is played with (GameManager, CanvasController, UserInput, StackController, ForwardsMovement)
// is a scene of the game: it needs a live GameManager listing at least one level, every entry an
// object and levelOffset among them, a live CanvasController (the start button, the HUD and the end
// screens), a live SaveManager (or nothing is ever saved), a live ForwardsMovement with a speed above
// 0 and a live StackController with at least one slot; a live LockerScreen's catalog file must load. Colliders of size 0 are warned of. A scene with
// no object at all is refused too. Without them the game would wait, with no message, on a screen nobody can leave; the
// loader refuses such a scene instead (engine::SceneCheck). A scene of engine parts only plays as it is.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"

// "" when the scene's new roots hold what the game needs; else the first thing missing, naming the
// object, component and field: object "Game", component "GameManager", field "levels": lists no level.
std::string CheckGameScene(const std::vector<engine::GameObject*>& roots);
