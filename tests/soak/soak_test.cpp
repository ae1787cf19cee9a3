// A long session of the real game, headless: level after level through the real next-level and retry
// reloads, each level played by its own computer player with its own seed and skill, who spends the
// coins the levels pay in the locker on every start screen. Besides the levels
// the players lose or draw themselves, the run ends some levels that way at a random moment, so that
// the retry is reached from every phase of a level. After a warm-up no pool is larger than at the end of the warm-up, the heap in use stays flat and
// the resident memory stays within a bound.
//
// HOOPSTACK_SOAK_LEVELS: levels to play (kDefaultLevels); HOOPSTACK_SOAK_SEED: the run's seed (1).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator calls (their header is not installed with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_purge_allocator();
#else
#include <malloc.h>
#endif

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/fx/effects_system.h"
#include "engine/fx/fx.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_system.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween_system.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/autoplay/scene_watch.h"
#include "game/basket/basket_ball_end_game_pool.h"
#include "game/basket/basket_holder_ball_pool.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/locker/locker_catalog.h"
#include "game/save/helper.h"
#include "tests/engine/store/store_fixture.h"

namespace {

// The warm-up and a few levels after it: a plain test run stays short.
constexpr int kDefaultLevels = 14;
// The warm-up plays every kind of layout once, with a lost and a drawn level between: the six with a
// road of their own and the first two that copy a frame in at load (the later frames are of one size).
constexpr int kWarmupWins = 8;
constexpr int kWarmupFailAt = 2;  // plays, counted from 1
constexpr int kWarmupDrawAt = 4;
// A level that has not ended by then is stuck.
constexpr double kSecondsPerLevel = 400;
// The new player takes over a moment into each scene, once the old one has lifted its finger.
constexpr float kTakeOverSeconds = 0.1f;

// Heap in use, less the run's own level reports, between the end of the warm-up and the last level:
// what a level leaves in flight at its end varies by tens of KiB with the layout. A leak of a hundred
// bytes a level shows over a thousand levels.
constexpr std::int64_t kHeapSlackBytes = 128 << 10;
// Resident memory, measured after handing freed memory back: what remains moves with the allocator's
// fragmentation and, under the sanitizer, with its shadow and bookkeeping pages (about 1 MiB up over a
// thousand levels, without any leak). A scene leaked each level (some 3 MiB of heap) crosses this within
// ten levels; the heap check above catches far smaller leaks.
constexpr std::int64_t kRssSlackBytes = 24 << 20;

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == '\0' && value > 0 ? static_cast<int>(value) : fallback;
}

// Freed memory the allocator still holds goes back first: the sanitizer's quarantine (up to 256 MiB of
// freed blocks kept from reuse) and free pages, so that the figure follows what the program holds.
std::int64_t ResidentBytes() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#else
    ::malloc_trim(0);
#endif
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
}

std::int64_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
}

// Every pool of the game and the engine. The engine's pools live as long as the world and are read
// when a level ends; the scene's pools are built again with every scene, from the same file, and are
// read as a scene begins: what a level then adds to them depends on the layout and the play.
enum class When { LevelEnd, SceneStart };

struct PoolReader {
    const char* name;
    When when;
    std::size_t (*read)(engine::World&);
};

template <typename Pool>
std::size_t BallsOwned() {
    const Pool* pool = Pool::Instance.Get();
    return pool ? pool->PooledObjects().size() + pool->CopiesMade() : 0;
}

const PoolReader kPools[] = {
    {"tween slots", When::LevelEnd, [](engine::World& w) { return engine::Tweens(w).SlotCount(); }},
    {"routine slots", When::LevelEnd, [](engine::World& w) { return engine::Routines(w).SlotCount(); }},
    {"routine frame blocks", When::LevelEnd, [](engine::World&) { return engine::RoutineFrameBlocks(); }},
    {"scene objects", When::SceneStart, [](engine::World& w) { return w.Objects().size(); }},
    {"awake particle systems", When::SceneStart,
     [](engine::World& w) {
         const auto* effects = w.GetSystem<engine::detail::EffectsSystem>();
         return effects ? effects->SystemCount() : std::size_t{0};
     }},
    {"particle buffers", When::SceneStart,
     [](engine::World& w) {
         std::size_t particles = 0;
         for (const auto& object : w.Objects())
             if (const auto* system = object->GetComponent<engine::ParticleSystem>()) particles += system->ParticleCapacity();
         return particles;
     }},
    {"rack balls", When::SceneStart, [](engine::World&) { return BallsOwned<BasketHolderBallPool>(); }},
    {"shot balls", When::SceneStart, [](engine::World&) { return BallsOwned<BasketBallEndGamePool>(); }},
};
constexpr std::size_t kPoolCount = std::size(kPools);

void ReadPools(engine::World& world, When when, std::size_t (&sizes)[kPoolCount]) {
    for (std::size_t i = 0; i < kPoolCount; ++i)
        if (kPools[i].when == when) sizes[i] = kPools[i].read(world);
}

// What a level added to the scene's ball pools, for the report.
struct LevelGrowth {
    std::size_t rackCopies = 0;
    std::size_t shotCopies = 0;
};

struct LevelSample {
    LevelReport report;
    std::size_t pools[kPoolCount] = {};
    LevelGrowth copies;
    std::int64_t rss = 0;
    std::int64_t heap = 0;
};

// How the run ends a level that the player would otherwise win.
struct Plan {
    GameState forced = GameState::Null;  // Null: played to its end
    float at = 0;                        // seconds since the level loaded
    float skill = 0.8f;
    std::uint32_t seed = 0;
};

Plan PlanLevel(engine::Random& random, int play, bool warmingUp) {
    Plan plan;
    plan.skill = random.Range(0.0f, 1.0f);
    // The warm-up is played well, so that it wins every layout in a few plays.
    if (warmingUp) plan.skill = 1;
    plan.seed = static_cast<std::uint32_t>(random.Range(0, 1 << 30));
    plan.at = random.Range(2.0f, 60.0f);
    if (warmingUp) {
        plan.forced = play == kWarmupFailAt ? GameState::Failed : play == kWarmupDrawAt ? GameState::Draw : GameState::Null;
    } else {
        const float roll = random.Range(0.0f, 1.0f);
        plan.forced = roll < 0.15f ? GameState::Failed : roll < 0.3f ? GameState::Draw : GameState::Null;
    }
    return plan;
}

double MiB(std::int64_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

TEST(Soak, ManyLevelsInARowKeepPoolsAndMemoryFlat) {
    const int levels = EnvInt("HOOPSTACK_SOAK_LEVELS", kDefaultLevels);
    const auto runSeed = static_cast<std::uint32_t>(EnvInt("HOOPSTACK_SOAK_SEED", 1));
    ASSERT_GT(levels, kWarmupWins + 2) << "HOOPSTACK_SOAK_LEVELS leaves no level after the warm-up";
    const test_support::TempDir dataDir;  // the store's folder, removed however the test ends

    engine::Random planner(runSeed);
    LevelRecorder recorder;
    SceneWatch scene;
    std::vector<LevelSample> samples;
    samples.reserve(static_cast<std::size_t>(levels));
    std::size_t sceneStart[kPoolCount] = {};
    std::optional<Autoplay> player, next;
    Plan plan;
    int plays = 0;
    int warmupPlays = 0;  // 0 while warming up
    bool stuck = false;

    engine::RuntimeOptions options;
    options.seed = runSeed;
    options.dataDir = dataDir.Path().string();
    options.maxSeconds = kSecondsPerLevel * levels;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) {
        if (scene.NewScene(world)) {
            ++plays;
            ReadPools(world, When::SceneStart, sceneStart);
            plan = PlanLevel(planner, plays, warmupPlays == 0);
            next.emplace(AutoplaySettings{.skill = plan.skill, .seed = plan.seed, .buys = true});
            if (!player) player.swap(next);
        }
        const float now = world.TimeSinceLevelLoad();
        if (next && now >= kTakeOverSeconds) {
            player.swap(next);
            next.reset();
        }
        recorder.Observe(world);
        if (GameManager* game = GameManager::Instance.Get();
            game && plan.forced != GameState::Null && game->GameState() == GameState::Playing && now >= plan.at)
            game->UpdateGameState(plan.forced);
        if (now > kSecondsPerLevel) stuck = true;
        player->BeforeFrame(world);
    };

    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    engine::World& world = runtime.GetWorld();
    while (!stuck && static_cast<int>(samples.size()) < levels && runtime.Step()) {
        if (recorder.Ended().size() == samples.size()) continue;
        // The level has just ended; its scene is still there until the player taps on.
        LevelSample& s = samples.emplace_back();
        s.report = recorder.Ended().back();
        std::copy(std::begin(sceneStart), std::end(sceneStart), s.pools);
        ReadPools(world, When::LevelEnd, s.pools);
        if (const auto* rack = BasketHolderBallPool::Instance.Get()) s.copies.rackCopies = rack->CopiesMade();
        if (const auto* shot = BasketBallEndGamePool::Instance.Get()) s.copies.shotCopies = shot->CopiesMade();
        s.rss = ResidentBytes();
        s.heap = HeapInUse() - static_cast<std::int64_t>(recorder.Ended().capacity() * sizeof(LevelReport));
        if (warmupPlays == 0 && recorder.Wins() >= kWarmupWins) warmupPlays = static_cast<int>(samples.size());
        if (samples.size() % 100 == 0)
            std::printf("[soak] play %zu: level %d, resident %.1f MiB, heap in use %.2f MiB\n", samples.size(),
                        s.report.level, MiB(s.rss), MiB(s.heap));
        std::fflush(stdout);
    }
    world.ApplicationQuit();

    ASSERT_FALSE(stuck) << "level play " << plays << " did not end within " << kSecondsPerLevel << " s";
    ASSERT_EQ(static_cast<int>(samples.size()), levels) << "the run ended early";
    ASSERT_GT(warmupPlays, 0) << "the warm-up did not end: " << recorder.Wins() << " wins";

    // A win moves on to the next level; a lost or drawn level is played again.
    int won = 0, failed = 0, drawn = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const LevelReport& r = samples[i].report;
        won += r.outcome == GameState::Won;
        failed += r.outcome == GameState::Failed;
        drawn += r.outcome == GameState::Draw;
        if (i == 0) continue;
        const LevelReport& before = samples[i - 1].report;
        EXPECT_EQ(r.level, before.level + (before.outcome == GameState::Won ? 1 : 0))
            << "play " << i + 1 << " after " << GameStateName(before.outcome);
    }
    EXPECT_EQ(won, recorder.Wins());
    EXPECT_GE(failed, 1);
    EXPECT_GE(drawn, 1);

    const auto warm = static_cast<std::size_t>(warmupPlays);
    for (std::size_t p = 0; p < kPoolCount; ++p) {
        std::size_t peak = 0, most = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (i < warm) peak = std::max(peak, samples[i].pools[p]);
            else EXPECT_LE(samples[i].pools[p], peak) << kPools[p].name << " in play " << i + 1;
            most = std::max(most, samples[i].pools[p]);
        }
        std::printf("[soak] %-22s warm-up peak %zu, run peak %zu\n", kPools[p].name, peak, most);
    }
    LevelGrowth mostCopies;
    for (const LevelSample& s : samples) {
        mostCopies.rackCopies = std::max(mostCopies.rackCopies, s.copies.rackCopies);
        mostCopies.shotCopies = std::max(mostCopies.shotCopies, s.copies.shotCopies);
    }
    std::printf("[soak] most ball copies made in one level: %zu rack, %zu shot\n", mostCopies.rackCopies,
                mostCopies.shotCopies);

    const LevelSample& warmed = samples[warm - 1];
    const LevelSample& last = samples.back();
    EXPECT_LE(last.heap - warmed.heap, kHeapSlackBytes) << "heap in use grew after the warm-up";
    EXPECT_LE(last.rss - warmed.rss, kRssSlackBytes) << "resident memory grew after the warm-up";
    std::int64_t mostRss = 0;
    for (const LevelSample& s : samples) mostRss = std::max(mostRss, s.rss);

    // What the players bought is in the records once each, paid for from the coins the levels paid.
    const auto store = engine::OpenFileStore(dataDir.Path());
    const auto record = [&](const char* key) {
        const std::optional<std::string> json = store->HasKey(key) ? Helper::Decrypt(store->GetString(key)) : std::nullopt;
        return json ? nlohmann::json::parse(*json, nullptr, false) : nlohmann::json();
    };
    const LockerCatalogLoad catalog = LoadLockerCatalog("locker.json");
    ASSERT_TRUE(catalog.catalog) << catalog.error;
    const nlohmann::json items = record("StoreSave")["Items"];
    const nlohmann::json coins = record("CoinSave");
    EXPECT_GE(items.size(), 1u) << "a run of " << levels << " levels pays for at least one look";
    int spent = 0;
    for (const nlohmann::json& item : items) {
        const LockerItem* look = catalog.catalog->Find(item.value("Item1", 0));
        ASSERT_NE(look, nullptr) << item.dump();
        EXPECT_EQ(item.value("Item2", 0), 1) << look->name << " bought more than once";
        spent += look->price;
    }
    EXPECT_EQ(coins.value("Spent", -1), spent);
    EXPECT_GE(coins.value("Earned", 0) - coins.value("Spent", 0), 0);

    std::printf("[soak] %d levels (%d warm-up): %d won, %d lost, %d drawn, %.0f simulated s\n", levels, warmupPlays,
                won, failed, drawn, world.Time());
    std::printf("[soak] resident memory: first %.1f MiB, after warm-up %.1f MiB, last %.1f MiB, most %.1f MiB\n",
                MiB(samples.front().rss), MiB(warmed.rss), MiB(last.rss), MiB(mostRss));
    std::printf("[soak] heap in use, less the level reports: first %.2f MiB, after warm-up %.2f MiB, last %.2f MiB\n",
                MiB(samples.front().heap), MiB(warmed.heap), MiB(last.heap));
}

}  // namespace
