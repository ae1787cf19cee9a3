// The shared, seedable random generator. The engine (mt19937) is fully specified by the standard and
// the mappings are ours, so a seed gives the same numbers on every platform.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : _seed(seed) {}
    void Seed(std::uint32_t seed) {
        _seed = seed;
        _draws = 0;
        _engine.reset();
    }
    // The generator's whole state is its latest seed and the numbers drawn since: enough to come back
    // to it (a replay starts its scene where the recorded one started).
    std::uint32_t LatestSeed() const { return _seed; }
    std::uint64_t Draws() const { return _draws; }
    void Restore(std::uint32_t seed, std::uint64_t draws) {
        Seed(seed);
        if (draws == 0) return;
        _engine.emplace(_seed);
        _engine->discard(draws);
        _draws = draws;
    }

    // 0..1, both ends included.
    float Value() { return static_cast<float>(static_cast<double>(Next()) / 4294967295.0); }
    // a..b, both ends included.
    float Range(float a, float b) { return a + (b - a) * Value(); }
    // a..b-1; a when the range is empty.
    int Range(int a, int b) {
        if (b <= a) return a;
        auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
        return static_cast<int>(a + static_cast<std::int64_t>(Next() % span));
    }

private:
    // The generator's state (624 words, as many steps to seed) is made on the first draw: a scene builds
    // hundreds of owners that seed again when they wake, and many never draw at all.
    std::mt19937::result_type Next() {
        if (!_engine) _engine.emplace(_seed);
        ++_draws;
        return (*_engine)();
    }

    std::uint32_t _seed;
    std::uint64_t _draws = 0;
    std::optional<std::mt19937> _engine;
};

}  // namespace engine
