// One frame of steady play: objects that move, tween and run routines, through every phase of the
// frame on the headless platform.
#include <benchmark/benchmark.h>

#include "engine/platform/headless.h"
#include "tests/engine/runtime/busy_scene.h"

namespace {

void BM_BusyFrame(benchmark::State& state) {
    engine::World world;
    test_support::BuildBusyScene(world, static_cast<int>(state.range(0)));
    engine::HeadlessPlatform platform({1080, 1920});
    auto frame = [&] {
        platform.BeginFrame(world);
        world.Frame(platform.FrameTime());
    };
    // Past the first starts, so that pools and containers have their steady size.
    for (int i = 0; i < 120; ++i) frame();
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BusyFrame)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
