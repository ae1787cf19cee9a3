// The shipped scene's level loads: after the first load, which builds the whole file, a level load
// builds the layout it plays and leaves the other layouts and the frame templates unbuilt, and built
// out it holds exactly what a whole build holds, in the same order.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/content.h"
#include "engine/runtime/runtime.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/save/save_manager.h"
#include "tests/support/temp_dir.h"

namespace level_load_test {

struct Loaded {
    std::size_t objects = 0;                     // live, right after the level load
    std::vector<std::string> unbuiltLayouts;     // layouts still holding their children back
    std::vector<std::string> pathsBuiltOut;      // every object once everything is built
    std::string played;
};

// Plays into level `number` by a reload, as after a win. With `touchFile` the scene file changes
// first, so the load reads it again and builds it whole, as a first load does.
Loaded LoadLevel(int number, const std::filesystem::path& content, bool touchFile) {
    const test_support::TempDir data;
    engine::RuntimeOptions options;
    options.dataDir = data.Path().string();
    options.contentDir = content;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    engine::Runtime runtime(std::move(options));
    std::string error;
    Loaded loaded;
    if (!runtime.Start(error)) {
        ADD_FAILURE() << error;
        return loaded;
    }
    engine::World& world = runtime.GetWorld();
    SaveManager::Instance->GameSaveState.LastLevel(number);
    if (touchFile) {
        const std::filesystem::path scene = content / "scenes/game.json";
        test_support::WriteAll(scene, test_support::ReadAll(scene) + "\n");
    }
    world.LoadScene(0);
    EXPECT_TRUE(runtime.Step());
    EXPECT_TRUE(runtime.Step());
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed()) continue;
        ++loaded.objects;
        if (object->HasDeferredChildren() && object->GetTransform().Parent() &&
            object->GetTransform().Parent()->GetGameObject().Name() == "Levels")
            loaded.unbuiltLayouts.push_back(object->Name());
    }
    const GameManager* game = GameManager::Instance.Get();
    if (game && game->LevelIndex() >= 0)
        if (const engine::GameObject* level = game->Levels()[static_cast<std::size_t>(game->LevelIndex())].Get())
            loaded.played = level->Name();
    world.BuildAllDeferred();
    for (const auto& object : world.Objects())
        if (!object->IsDestroyed()) loaded.pathsBuiltOut.push_back(object->Path());
    return loaded;
}

TEST(LevelLoad, BuildsTheLayoutItPlaysAndKeepsTheRestInTheFileUntilNeeded) {
    const test_support::TempDir copy;
    std::filesystem::copy(engine::ContentDir(), copy.Path(), std::filesystem::copy_options::recursive);
    // Layout 3 has a road of its own; layout 8 copies a frame template.
    for (int number : {3, 8}) {
        SCOPED_TRACE("level " + std::to_string(number));
        const Loaded deferred = LoadLevel(number, copy.Path(), false);
        const Loaded whole = LoadLevel(number, copy.Path(), true);
        const std::string played = "Level" + std::to_string(number);
        EXPECT_EQ(deferred.played, played);
        EXPECT_EQ(whole.played, played);
        EXPECT_TRUE(whole.unbuiltLayouts.empty());
        // Every layout with children of its own but the one played waits (levels 1-6 have roads; 7-50 none).
        std::vector<std::string> expected;
        for (int other = 1; other <= 6; ++other)
            if (other != number) expected.push_back("Level" + std::to_string(other));
        EXPECT_EQ(deferred.unbuiltLayouts, expected);
        EXPECT_LT(deferred.objects * 2, whole.objects) << "a level load builds less than half of the scene";
        EXPECT_EQ(deferred.pathsBuiltOut, whole.pathsBuiltOut);
    }
}

}  // namespace level_load_test
