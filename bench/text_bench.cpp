// What text costs at start-up: the glyph atlas the renderer makes before its first frame. The desktop
// rasterises the font with FreeType; both builds then turn the coverage into the distance field the
// GPU gets (in the page, the browser draws the coverage).
#include <string>

#include <benchmark/benchmark.h>

#include "engine/render/distance_field.h"
#include "engine/render/font_atlas.h"

namespace {

void BM_RasteriseFont(benchmark::State& state) {
    for (auto _ : state) {
        engine::render::AtlasImage coverage;
        std::string error;
        if (!engine::render::LoadAtlasImage(coverage, error)) return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(coverage.pixels.data());
    }
}
BENCHMARK(BM_RasteriseFont)->Unit(benchmark::kMillisecond);

void BM_FieldAtlas(benchmark::State& state) {
    engine::render::AtlasImage coverage, field;
    std::string error;
    if (!engine::render::LoadAtlasImage(coverage, error)) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        if (!engine::render::BuildFieldAtlas(coverage, field, error)) return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(field.pixels.data());
    }
}
BENCHMARK(BM_FieldAtlas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
