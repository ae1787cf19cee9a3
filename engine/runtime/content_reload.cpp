/*
 * Reloads content in two stages: everything is read and checked first, and only then is the world
 * touched. Reload reads the scene list and passes it to Check, which goes through the scenes and
 * then the animator controllers and stops at the first problem. Check also hands back the running
 * scene's text, so the scene builder gets the very text that was checked, not a second read of the
 * file.
 */
#include "engine/runtime/content_reload.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/anim/anim.h"
#include "engine/core/text_file.h"
#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

constexpr const char* kAnimFolder = "anim";

bool AnythingMayHaveChanged(const std::vector<std::string>& changed) {
    return changed.empty() || std::find(changed.begin(), changed.end(), std::string()) != changed.end();
}

// The controllers to read again: the changed ones, or every one in the folder.
std::vector<std::string> ControllersToCheck(const std::filesystem::path& contentDir, const std::vector<std::string>& changed) {
    std::vector<std::string> files;
    if (!AnythingMayHaveChanged(changed)) {
        const std::string prefix = std::string(kAnimFolder) + "/";
        // The slash in the prefix matters: "anim/player.json" is taken, "animals/cat.json" is not.
        for (const std::string& file : changed)
            if (file.starts_with(prefix)) files.push_back(file);
        return files;
    }
    std::error_code ec;
    const std::filesystem::path folder = contentDir / kAnimFolder;
    // A folder that is missing or cannot be listed sets ec and ends the loop; that yields fewer
    // files or none, not a problem.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        // Not only regular files: a pipe or a device named like a controller is checked, and refused.
        if (!it->is_directory(ec) && it->path().extension() == ".json")
            files.push_back(it->path().lexically_relative(contentDir).generic_string());
    // Directory iteration has no fixed order; sorting makes the same mistake come up first each
    // time.
    std::sort(files.begin(), files.end());
    return files;
}

std::string CheckController(const std::filesystem::path& contentDir, const std::string& file) {
    return ReadAnimatorController(contentDir / file, file).error;
}

}  // namespace

ContentReloader::ContentReloader(World& world, std::filesystem::path contentDir, SceneCheck gameSceneCheck)
    : _world(world), _contentDir(std::move(contentDir)), _gameSceneCheck(std::move(gameSceneCheck)) {}

// The returned reference is to _problem, so the next call overwrites what it refers to.
const std::string& ContentReloader::Reload(const std::vector<std::string>& changed) {
    SceneListResult list = ReadSceneList(_contentDir / "scenes.json");
    const int buildIndex = _world.ActiveScene().buildIndex;
    std::string sceneText;
    _problem = list.Ok() ? Check(list.scenes, changed, buildIndex, sceneText) : list.error;
    if (!_problem.empty()) {
        LogError("content not reloaded, the scene runs on as it was: " + _problem);
        return _problem;
    }
    // Copied now because list.scenes is moved from below, while the log line still needs the name.
    const std::string name = list.scenes[static_cast<std::size_t>(buildIndex)].name;
    // Live animators keep the controllers they hold; the rebuilt scene's read the files again.
    ForgetAnimatorControllers();
    InstallSceneBuilder(_world, std::move(list.scenes), _contentDir, _gameSceneCheck, buildIndex, std::move(sceneText));
    _world.LoadScene(buildIndex);
    LogInfo("content reloaded: scene \"" + name + "\" restarts");
    return _problem;
}

std::string ContentReloader::Check(const std::vector<SceneEntry>& scenes, const std::vector<std::string>& changed,
                                   int buildIndex, std::string& sceneText) {
    // The list was just read again and may be shorter than before: with two scenes left, a running
    // index of 2 stops here, before Reload indexes the list with it.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size()))
        return "scenes.json: no scene with build index " + std::to_string(buildIndex) + " (the running one)";
    // The running scene is rebuilt; other scenes that changed are only checked, so their mistakes show now.
    for (const SceneEntry& entry : scenes) {
        // Normalized to match the names in `changed`: "./scenes/a.json" in the list becomes
        // "scenes/a.json".
        const std::string file = std::filesystem::path(entry.file).lexically_normal().generic_string();
        const bool running = entry.index == buildIndex;
        // The running scene is never skipped, even when unchanged, since its text is needed for
        // the rebuild.
        if (!running && !AnythingMayHaveChanged(changed) && std::find(changed.begin(), changed.end(), file) == changed.end())
            continue;
        const std::filesystem::path path = _contentDir / entry.file;
        std::string text, error;
        if (!ReadContentFile(path, kMaxSceneFileBytes, text, error)) return error;
        const SceneCheck& check = entry.index == 0 ? _gameSceneCheck : SceneCheck{};
        if (error = CheckSceneText(text, path.string(), check); !error.empty()) return error;
        // Reached only once the text has passed its check.
        if (running) sceneText = std::move(text);
    }
    for (const std::string& file : ControllersToCheck(_contentDir, changed))
        if (std::string error = CheckController(_contentDir, file); !error.empty()) return error;
    return {};
}

}  // namespace engine
