// Scene files: JSON descriptions of objects and their components, read through each component type's
// field declaration. A scene file is
//
//   {"objects": [
//     {"name": "Runner", "tag": "Player", "layer": 0, "active": true,
//      "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//      "components": [{"type": "BoxCollider", "enabled": true, "_size": [1, 2, 1]}],
//      "children": [ ...objects... ]}
//   ]}
//
// Only "name" is required. A rotation of three numbers is Euler degrees, of four a quaternion x, y, z, w.
// A component lists its fields by their code names beside "type" and the optional "enabled". A
// reference field names its target by the path from the root ("Runner/Stack/Slot1"), optionally
// followed by ":ComponentType" to insist that the object carries that component.
//
// Loading creates everything and sets the fields first, then binds the references, and only then do the
// new components get Awake and OnEnable, in file order. Any error leaves the world as it was.
//
// The scene list (content/scenes.json) gives each build index its name and file:
//
//   {"scenes": [{"index": 0, "name": "Game", "file": "scenes/game.json"}]}
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/text_file.h"
#include "engine/core/world.h"

namespace engine {

// The root objects a load created, or an error naming the file, the object path and the field.
struct SceneLoadResult {
    std::vector<GameObject*> roots;
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

// What a program needs of a scene beyond what loads (the game's managers): "" when the new roots hold
// it, else the problem, naming object, component and field. It runs once the references are bound and
// before anything wakes, so a refused scene leaves the world as it was, like any other load error.
using SceneCheck = std::function<std::string(const std::vector<GameObject*>& roots)>;

// Files over 32 MiB are refused; the game's scene is well under 1 MiB.
inline constexpr std::size_t kMaxSceneFileBytes = 32 * kMiB;

SceneLoadResult LoadSceneFile(World& world, const std::filesystem::path& file, const SceneCheck& check = {});
// `fileName` is only used to name the text in error messages.
SceneLoadResult LoadSceneText(World& world, std::string_view text, std::string_view fileName, const SceneCheck& check = {});
// Whether `text` would load (and pass `check`), without building anything in a running world: the
// error, or empty. Component types must be registered; Awake, OnEnable and OnFieldsLoaded do not run.
std::string CheckSceneText(std::string_view text, std::string_view fileName, const SceneCheck& check = {});

// An object and its subtree in the loader's format (debug dumps; loading a dump rebuilds the object).
Json DumpObject(const GameObject& object);
// {"objects": [...]} with every live root object in creation order.
Json DumpScene(const World& world);

struct SceneEntry {
    int index = 0;
    std::string name;
    std::string file;  // relative to the content folder
};

struct SceneListResult {
    std::vector<SceneEntry> scenes;  // ordered by build index, which runs 0..n-1
    std::string error;

    bool Ok() const { return error.empty(); }
};

SceneListResult ReadSceneList(const std::filesystem::path& file);

// Makes World::LoadSceneNow and World::LoadScene build scenes from these files under `contentDir`;
// `gameSceneCheck`, when given, must pass for the scene of build index 0. A scene that fails to load
// logs its error and leaves the world without it.
void InstallSceneBuilder(World& world, std::vector<SceneEntry> scenes, std::filesystem::path contentDir,
                         SceneCheck gameSceneCheck = {});
// The same, except that the next build of `stagedIndex` loads `stagedText` in place of its file: a
// reload builds exactly the text that was checked, even if the file changes again in between.
void InstallSceneBuilder(World& world, std::vector<SceneEntry> scenes, std::filesystem::path contentDir,
                         SceneCheck gameSceneCheck, int stagedIndex, std::string stagedText);

}  // namespace engine
