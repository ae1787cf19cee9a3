// Over six autoplayed levels the shot-ball pool never holds more balls than it started with or than were
// ever in the air together: a ball coming back is reused, not replaced by a new copy.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/basket/basket_ball_end_game.h"
#include "game/basket/basket_ball_end_game_pool.h"
#include "game/game_components.h"
#include "tests/support/temp_dir.h"

namespace {


struct LevelBalls {
    std::size_t initial = 0;  // idle balls when the level's pool woke
    std::size_t mostInFlight = 0;
    std::size_t mostOwned = 0;  // idle plus flying
};

std::size_t FlyingBalls(const engine::World& world) {
    std::size_t flying = 0;
    for (const auto& object : world.Objects())
        if (object->ActiveInHierarchy() && object->GetComponent<BasketBallEndGame>()) ++flying;
    return flying;
}

TEST(ShotBallReuse, SixLevelsNeverCopyMoreBallsThanFlyAtOnce) {
    const test_support::TempDir dataDir("hoopstack-reuse");

    Autoplay player({.skill = 0.8f, .seed = 3});
    LevelRecorder recorder;
    std::vector<LevelBalls> levels;
    // By handle, not address: a new level's pool may well be allocated where the last one was.
    engine::Ref<BasketBallEndGamePool> seenPool;

    engine::RuntimeOptions options;
    options.seed = 3;
    options.dataDir = dataDir.Path().string();
    options.maxSeconds = 6 * 400;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) {
        recorder.Observe(world);
        player.BeforeFrame(world);
        const BasketBallEndGamePool* pool = BasketBallEndGamePool::Instance.Get();
        if (!pool) return;
        const std::size_t idle = pool->PooledObjects().size();
        const engine::Ref<BasketBallEndGamePool>& current = BasketBallEndGamePool::Instance;
        if (current.RawIndex() != seenPool.RawIndex() || current.RawGeneration() != seenPool.RawGeneration()) {
            seenPool = current;  // a new level: the scene was built again
            levels.push_back({idle, 0, 0});
        }
        const std::size_t flying = FlyingBalls(world);
        LevelBalls& level = levels.back();
        level.mostInFlight = std::max(level.mostInFlight, flying);
        level.mostOwned = std::max(level.mostOwned, idle + flying);
    };

    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    while (recorder.Wins() < 6 && runtime.Step()) {
    }
    ASSERT_EQ(recorder.Wins(), 6);
    ASSERT_GE(levels.size(), 6u);

    bool anyShot = false;
    for (std::size_t i = 0; i < 6; ++i) {
        const LevelBalls& level = levels[i];
        anyShot = anyShot || level.mostInFlight > 0;
        EXPECT_LE(level.mostOwned, std::max(level.initial, level.mostInFlight)) << "level " << i + 1;
    }
    EXPECT_TRUE(anyShot) << "no shot ball ever flew: the check above proved nothing";
}

}  // namespace
