// Frame time of the game's first level drawn at 540x960 into an off-screen target: the whole frame
// (game, physics, UI) plus drawing, with glFinish so the GPU's part is counted. Needs an X display; run
// it under Xvfb with Mesa's software renderer:
//
//   xvfb-run -a build/bench/bench_render
//
// Besides the mean, it reports the median and 99th percentile of single frames (ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/sdl_platform.h"
#include "engine/render/gl.h"
#include "engine/render/render.h"
#include "engine/runtime/runtime.h"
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
    auto renderer = engine::Renderer::Create(error);
    if (!renderer) return state.SkipWithError(error.c_str());
    auto target = engine::OffscreenTarget::Create(kWidth, kHeight, error);
    if (!target) return state.SkipWithError(error.c_str());

    // A fresh save each run, and a tap on start, so the frames measured are the run along the level.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "hoopstack-render-bench";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    std::ofstream(scratch / "tap.txt") << "0.2 down 540 460\n0.3 up\n";
    engine::RuntimeOptions options;
    options.dataDir = (scratch / "data").string();
    options.scriptPath = (scratch / "tap.txt").string();
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    engine::Runtime runtime(std::move(options));
    if (!runtime.Start(error)) return state.SkipWithError(error.c_str());
    engine::World& world = runtime.GetWorld();
    engine::InstallRenderer(world, *renderer).Target(target->Framebuffer(), kWidth, kHeight);

    auto frame = [&] {
        runtime.Platform().BeginFrame(world);
        world.Frame(runtime.Platform().FrameTime());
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
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["meshes"] = renderer->LastStats().meshes;
}
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
