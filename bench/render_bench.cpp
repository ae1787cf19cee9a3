// Frame time of the game drawn at 540x960 into an off-screen target while the computer player plays it
// from level 1: the whole frame (game, physics, UI) plus drawing, with glFinish so the GPU's part is
// counted. A minute of play is sampled, which is about a whole level: the run, the machine, shooting and
// the finale. Needs an X display; run it under Xvfb with Mesa's software renderer, on two of its threads
// as on a two-core phone-class machine:
//
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_render
//
// Besides the mean, it reports the median, 99th percentile and worst of single frames (ms), and the
// meshes and triangles of the last frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/sdl_platform.h"
#include "engine/render/gl.h"
#include "engine/render/render.h"
#include "engine/runtime/runtime.h"
#include "game/art/game_models.h"
#include "game/autoplay/autoplay.h"
#include "game/game_components.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

void BM_RenderLevelFrame(benchmark::State& state) {
    engine::SdlWindowOptions windowOptions;
    windowOptions.width = kWidth;
    windowOptions.height = kHeight;
    windowOptions.hidden = true;
    windowOptions.vsync = false;
    std::string error;
    auto platform = engine::SdlPlatform::Open(windowOptions, error);
    if (!platform) return state.SkipWithError(error.c_str());
    RegisterGameModels();  // before the renderer compiles its surface kinds
    auto renderer = engine::Renderer::Create(error);
    if (!renderer) return state.SkipWithError(error.c_str());
    auto target = engine::OffscreenTarget::Create(kWidth, kHeight, error);
    if (!target) return state.SkipWithError(error.c_str());

    // A fresh save each run, so the frames measured start at level 1.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "hoopstack-render-bench";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    Autoplay player({.skill = 0.8f, .seed = 0});
    engine::RuntimeOptions options;
    options.dataDir = (scratch / "data").string();
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&player](engine::World& world) { player.BeforeFrame(world); };
    engine::Runtime runtime(std::move(options));
    if (!runtime.Start(error)) return state.SkipWithError(error.c_str());
    engine::World& world = runtime.GetWorld();

    bool running = true;
    auto frame = [&] {
        running = runtime.Step() && running;
        glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
        renderer->Draw(world, kWidth, kHeight);
        glFinish();
    };
    for (int i = 0; i < 60; ++i) frame();  // warm caches and pools

    std::vector<double> samples;
    samples.reserve(100000);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
        if (samples.size() < samples.capacity()) samples.push_back(took.count());
    }
    if (!running) return state.SkipWithError("the game stopped");
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_ms"] = samples.back();
    state.counters["over_16.7ms"] =
        static_cast<double>(samples.end() - std::upper_bound(samples.begin(), samples.end(), 1000.0 / 60.0));
    state.counters["meshes"] = renderer->LastStats().meshes;
    state.counters["triangles"] = renderer->LastStats().triangles;
}
// 65 simulated seconds after the warm-up: the first level (about 61 s) from the start button to its win screen.
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(65 * 60)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
