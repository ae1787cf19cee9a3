// The real game headless, as `hoopstack --headless --autoplay` plays it: the game scene with every
// component, the store in a fresh data folder, the computer player before each frame.
//
//   BM_LevelFrame   one frame of steady play through whole levels (run, basket, finale, win screen and
//                   the load of the next level), with the median, 99th percentile and worst single frame
//                   and the mean of the frames that load a level
//   BM_WholeLevel   one level after another, from the end of the one before to the end of this one;
//                   x_realtime is simulated seconds per wall second over all of them
//   BM_StartUp      from nothing to the first frame done: store, world, engine systems, game component
//                   types, the load of content/scenes/game.json and the first frame
//   BM_SceneReload  the frame that builds the game scene again, as a new level does
//   BM_ParseGameScene  content/scenes/game.json into the loader's document (doc) and into the JSON
//                   library's values (library)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/json_doc.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/text_file.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/preferences_store.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/game_components.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A fresh data folder for each game, so every run starts at level 1 with a new save.
class DataFolder {
public:
    DataFolder() {
        std::string pattern = (fs::temp_directory_path() / "hoopstack-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) _path = pattern;
    }
    ~DataFolder() {
        std::error_code ignored;
        if (!_path.empty()) fs::remove_all(_path, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// The headless program's run, put together the same way (see app/headless_run.cpp).
class Game {
public:
    explicit Game(const fs::path& dataDir, std::uint32_t seed = 0,
                  std::function<std::unique_ptr<engine::PreferencesStore>()> openStore = {})
        : _player({.skill = 0.8f, .seed = seed}) {
        engine::RuntimeOptions options;
        options.seed = seed;
        options.dataDir = dataDir.string();
        options.openStore = std::move(openStore);
        options.registerGame = [](engine::World&) { RegisterGameComponents(); };
        options.beforeFrame = [this](engine::World& world) {
            _recorder.Observe(world);
            _player.BeforeFrame(world);
        };
        _runtime.emplace(std::move(options));
    }

    bool Start(std::string& error) { return _runtime->Start(error); }
    bool Step() { return _runtime->Step(); }
    engine::World& World() { return _runtime->GetWorld(); }
    const LevelRecorder& Recorder() const { return _recorder; }

private:
    Autoplay _player;
    LevelRecorder _recorder;
    std::optional<engine::Runtime> _runtime;  // last, so it goes first: its frames call the two above
};

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// Median, 99th percentile and worst of single-frame times (µs), and the frames over the 60 fps budget.
void ReportFrameTimes(benchmark::State& state, std::vector<double>& samplesMs) {
    if (samplesMs.empty()) return;
    std::sort(samplesMs.begin(), samplesMs.end());
    state.counters["median_us"] = samplesMs[samplesMs.size() / 2] * 1000;
    state.counters["p99_us"] = samplesMs[std::min(samplesMs.size() - 1, samplesMs.size() * 99 / 100)] * 1000;
    state.counters["max_us"] = samplesMs.back() * 1000;
    state.counters["over_16.7ms"] = static_cast<double>(
        samplesMs.end() - std::upper_bound(samplesMs.begin(), samplesMs.end(), kFrameBudgetMs));
}

void BM_LevelFrame(benchmark::State& state) {
    DataFolder data;
    Game game(data.Path());
    std::string error;
    if (!game.Start(error)) return state.SkipWithError(error.c_str());
    for (int i = 0; i < 60; ++i) game.Step();  // past the start screen's first frames

    std::vector<double> samples;
    samples.reserve(1 << 20);
    double loadMs = 0;
    int loads = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        if (!game.Step()) return state.SkipWithError("the game stopped");
        const double took = Milliseconds(Clock::now() - begin);
        if (samples.size() < samples.capacity()) samples.push_back(took);
        // The frame that built the next level's scene: the one that stands out.
        if (game.World().TimeSinceLevelLoad() == 0) loadMs += took, ++loads;
    }
    ReportFrameTimes(state, samples);
    if (loads > 0) state.counters["load_frame_us"] = loadMs / loads * 1000;
    state.counters["levels_ended"] = static_cast<double>(game.Recorder().Ended().size());
    state.counters["objects"] = static_cast<double>(game.World().Objects().size());
    if (const auto* physics = game.World().GetSystem<engine::PhysicsSystem>())
        state.counters["colliders"] = static_cast<double>(physics->ColliderCount());
}
// Long enough for more than a whole level: every phase of play is in the percentiles.
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// Each iteration plays one level to its outcome; the game goes on between iterations, so the win
// screen, the tap on "next" and the load of the level are in the next one.
constexpr int kLevels = 6;
constexpr std::int64_t kFramesPerLevelAtMost = 60 * 400;

void BM_WholeLevel(benchmark::State& state) {
    DataFolder data;
    Game game(data.Path());
    std::string error;
    if (!game.Start(error)) return state.SkipWithError(error.c_str());

    double simulated = 0;
    Clock::duration wall{};
    std::int64_t frames = 0;
    int won = 0;
    for (auto _ : state) {
        const std::size_t ended = game.Recorder().Ended().size();
        const double simulatedBefore = game.World().Time();
        const auto begin = Clock::now();
        std::int64_t levelFrames = 0;
        // The recorder sees a level's outcome before the frame after it, hence the step first.
        while (game.Recorder().Ended().size() == ended) {
            if (!game.Step() || ++levelFrames > kFramesPerLevelAtMost)
                return state.SkipWithError("a level did not end");
        }
        wall += Clock::now() - begin;
        simulated += game.World().Time() - simulatedBefore;
        frames += levelFrames;
        won += game.Recorder().Ended().back().outcome == GameState::Won ? 1 : 0;
    }
    const double wallSeconds = std::chrono::duration<double>(wall).count();
    state.counters["x_realtime"] = simulated / wallSeconds;
    state.counters["sim_s_per_level"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["frames_per_level"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["won"] = won;
}
// The first six levels are the six different ones of the scene's list.
BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMillisecond)->Iterations(kLevels)->UseRealTime();

void BM_StartUp(benchmark::State& state) {
    double startMs = 0, firstFrameMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<DataFolder>();
        auto game = std::make_unique<Game>(data->Path());
        std::string error;
        state.ResumeTiming();

        const auto begin = Clock::now();
        if (!game->Start(error)) return state.SkipWithError(error.c_str());
        const auto started = Clock::now();
        if (!game->Step()) return state.SkipWithError("the game stopped in its first frame");
        const auto done = Clock::now();

        state.PauseTiming();
        startMs += Milliseconds(started - begin);
        firstFrameMs += Milliseconds(done - started);
        game.reset();
        data.reset();
        state.ResumeTiming();
    }
    state.counters["start_ms"] = benchmark::Counter(startMs, benchmark::Counter::kAvgIterations);
    state.counters["first_frame_ms"] = benchmark::Counter(firstFrameMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The frame that rebuilds the game scene, as each new level does: a reload asked for in one frame
// happens at the end of the next. The store is in memory, so that the saves on the way (the old scene's
// managers save as they go) cost no disk waits.
void BM_SceneReload(benchmark::State& state) {
    Game game({}, 0, [] { return engine::OpenMemoryStore(); });
    std::string error;
    if (!game.Start(error)) return state.SkipWithError(error.c_str());
    for (int i = 0; i < 5; ++i) game.Step();
    for (auto _ : state) {
        game.World().LoadScene(0);
        if (!game.Step()) return state.SkipWithError("the game stopped");
    }
    state.counters["objects"] = static_cast<double>(game.World().Objects().size());
}
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Parsing content/scenes/game.json into the loader's document, and with the JSON library into its own
// values (what the loader read before), for the ratio of the two.
void BM_ParseGameScene(benchmark::State& state, bool library) {
    const std::filesystem::path file = engine::ContentDir() / "scenes" / "game.json";
    std::string text, error;
    if (!engine::ReadTextFile(file, engine::kMaxSceneFileBytes, text, error)) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        bool ok = false;
        if (library) {
            engine::Json json;
            ok = engine::detail::ParseJsonText(text, "game.json", json, error);
            benchmark::DoNotOptimize(json);
        } else {
            engine::JsonDoc doc;
            ok = doc.Parse(text, "game.json", error);
            benchmark::DoNotOptimize(doc);
        }
        if (!ok) return state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_ParseGameScene, doc, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ParseGameScene, library, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every level load logs the same warnings (no analytics keys in a plain build); a line is printed the
// first time only, so that hundreds of levels do not bury the figures.
class FirstTimeLines final : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view message) override {
        if (_seen.emplace(message).second) std::cerr << "[" << engine::LogLevelName(level) << "] " << message << "\n";
    }

private:
    std::set<std::string, std::less<>> _seen;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    engine::SetLogToStderr(false);
    FirstTimeLines lines;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
