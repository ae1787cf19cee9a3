// One save of the four records as a record change makes it: the live SaveManager serializes and
// encrypts game, settings, store and data, puts them in the preferences store and flushes the store.
//
//   flush:1  the file store in a temporary folder: temporary file, fsync, rename, fsync of the folder
//   flush:0  the same save into the in-memory store, whose flush writes nothing: the codec's share
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "engine/store/preferences_store.h"
#include "game/save/save_manager.h"

namespace {

namespace fs = std::filesystem;

void BM_SaveFourRecords(benchmark::State& state) {
    const bool flush = state.range(0) != 0;
    std::string pattern = (fs::temp_directory_path() / "hoopstack-save-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return state.SkipWithError("cannot make a temporary folder");
    const fs::path dir = pattern;
    engine::SetPreferences(flush ? engine::OpenFileStore(dir) : engine::OpenMemoryStore());
    {
        engine::World world;
        SaveManager& manager = world.CreateGameObject("SaveManager").AddComponent<SaveManager>();
        if (SaveManager::Instance.Get() == &manager) {
            std::int32_t level = 1;
            for (auto _ : state) manager.GameSaveState.LastLevel(++level);  // the setter saves all four
            if (flush && !fs::exists(dir / "preferences.json")) state.SkipWithError("nothing reached the disk");
            else if (flush) state.counters["file_bytes"] = static_cast<double>(fs::file_size(dir / "preferences.json"));
        } else {
            state.SkipWithError("the save manager did not wake");
        }
    }
    engine::SetPreferences(nullptr);
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveFourRecords)->ArgName("flush")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
