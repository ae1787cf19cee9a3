// The game's sounds: rendering every registered sound at 48 kHz, as a backend does once when its
// device opens (the window: on the device's thread; the page: right after its first frame, on the
// page's only thread), and mixing a second of busy play (every voice busy over the music), as the
// window's audio callback does.
//
//   BM_RenderGameSounds   the ten effects and the theme loop
//   BM_MixOneSecond       48,000 frames of stereo: 12 effect voices restarted every 0.1 s, the music
//                         ducking under them
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_registry.h"
#include "game/art/game_sounds.h"

namespace {

void BM_RenderGameSounds(benchmark::State& state) {
    RegisterGameSounds();
    std::size_t samples = 0;
    for (auto _ : state) {
        const engine::SoundBank bank(engine::RegisteredSounds());
        samples = bank.AllSamples().size();
        benchmark::DoNotOptimize(bank.AllSamples().data());
    }
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_RenderGameSounds)->Unit(benchmark::kMillisecond);

void BM_MixOneSecond(benchmark::State& state) {
    RegisterGameSounds();
    const engine::SoundBank bank(engine::RegisteredSounds());
    engine::Mixer mixer(bank);
    mixer.Music(ThemeMusic());
    std::vector<float> buffer(2 * 480);  // 10 ms of stereo
    for (auto _ : state) {
        for (int block = 0; block < 100; ++block) {
            if (block % 10 == 0)
                for (int v = 0; v < engine::Mixer::kVoices; ++v)
                    mixer.Start({SoundIdOf(static_cast<SoundEffect>(v % kSoundEffectCount)), 0.5f, 1.0f});
            mixer.Mix(buffer, 2);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
