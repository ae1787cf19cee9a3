// Restarts the running scene from the content folder after its files changed. Everything the restart
// reads is checked first (the scene list, the active scene's file, changed scene files and animator
// controllers), so a file that does not load leaves the scene running as it was and only says why;
// when all of it loads, the active scene is rebuilt from exactly the checked text at the end of the
// next frame. Objects kept across loads stay, as with any scene load; the game state outside the
// scene (the preferences store and so the saved progress) is not touched.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace engine {

class ContentReloader {
public:
    // `world` must outlive the reloader; its scenes come from `contentDir`, and the scene of build
    // index 0 must pass `gameSceneCheck` as at start-up (InstallSceneBuilder).
    ContentReloader(World& world, std::filesystem::path contentDir, SceneCheck gameSceneCheck = {});

    // `changed` names files relative to the content folder ("anim/player.json"); empty, or holding
    // "", means anything may have changed, and every controller is checked. The problem (logged as an
    // error), or empty when the restart is on its way.
    const std::string& Reload(const std::vector<std::string>& changed);
    // The last reload's problem; empty after one that worked, or before any.
    const std::string& Problem() const { return _problem; }

private:
    // The problem, or empty with the running scene's text in `sceneText`.
    std::string Check(const std::vector<SceneEntry>& scenes, const std::vector<std::string>& changed, int buildIndex,
                      std::string& sceneText);

    World& _world;
    std::filesystem::path _contentDir;
    SceneCheck _gameSceneCheck;
    std::string _problem;
};

}  // namespace engine
