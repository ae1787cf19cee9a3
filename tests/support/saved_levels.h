// Opens levels of the shipped scene by their saved number, as a reload after a win does: one runtime on
// a fresh data folder, and for each number the saved LastLevel set, the scene reloaded and its first two
// frames run, so the game has chosen and built that level's layout.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "game/game_components.h"
#include "game/save/save_manager.h"
#include "tests/support/temp_dir.h"

namespace test_support {

// `look` reads each level's world in turn; when it returns false the rest are left unopened.
inline void OpenSavedLevels(const std::vector<int>& numbers, const std::function<bool(engine::World&, int)>& look) {
    const TempDir dir("hoopstack-levels");
    engine::RuntimeOptions options;
    options.dataDir = dir.Path().string();
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    for (int number : numbers) {
        engine::World& world = runtime.GetWorld();
        SaveManager::Instance->GameSaveState.LastLevel(number);
        world.LoadScene(0);
        EXPECT_TRUE(runtime.Step());
        EXPECT_TRUE(runtime.Step());
        if (!look(world, number)) return;
    }
}

}  // namespace test_support
