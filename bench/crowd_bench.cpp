// A crowded road: loose balls (trigger spheres) lying on 300 units of road, so thick that many rest on
// one another, and a runner's column of trigger balls sweeping through them. The road holds 1x or 4x the
// balls on the same stretch, so a ball has about four times the neighbours on the crowded one and its
// overlapping pairs grow about sixteen-fold. Every ball listens for entering triggers, as a collectable
// does. One physics step is measured at that moment, when every ball is out; the program prints how
// much the 4x road's step costs over the 1x road's, from the same run.
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "bench/physics_road.h"

namespace {

using namespace engine;

constexpr float kRoadLength = 300;
constexpr int kBallsAtOne = 400;
constexpr float kRunnerStep = 0.13f;

class Collectable final : public Component {
public:
    int entered = 0;
    void OnTriggerEnter(Collider& /*other*/) override { ++entered; }
};

void AddCollectable(GameObject& object) {
    bench::TriggerBall(object);
    object.AddComponent<Collectable>();
}

void BuildRoad(bench::Road& road, int crowd) {
    World& world = road.world;
    bench::LayRoad(road, kRoadLength);
    std::mt19937 random(2027);
    std::uniform_real_distribution<float> across(-4, 4), along(0, kRoadLength), height(0.5f, 1.5f);
    // The runner's lead ball and the column behind it, moved as one each step.
    GameObject& runner = bench::Place(world, "Runner", {0, 0.5f, 0});
    AddCollectable(runner);
    road.runner.push_back(&runner.GetTransform());
    for (int i = 1; i <= 15; ++i) {
        GameObject& slot = world.CreateGameObject("Slot", &runner.GetTransform());
        slot.GetTransform().LocalPosition({0, 0, -1.1f * static_cast<float>(i)});
        AddCollectable(slot);
    }
    for (int i = 0; i < kBallsAtOne * crowd; ++i)
        AddCollectable(bench::Place(world, "Loose", {across(random), height(random), along(random)}));
}

void BM_CrowdedStep(benchmark::State& state) {
    bench::Road road;
    BuildRoad(road, static_cast<int>(state.range(0)));
    bench::MeasureSteps(state, road, kRunnerStep);
    state.counters["colliders"] = static_cast<double>(road.physics->ColliderCount());
    state.counters["trigger pairs"] = static_cast<double>(road.physics->TriggerPairCount());
    state.counters["resting"] = static_cast<double>(road.physics->RestingPairCount());
}
BENCHMARK(BM_CrowdedStep)->ArgName("crowd")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::map<int, double> steps;  // crowd -> seconds per step
    bench::SummaryReporter reporter(
        [&](const std::string& name, double seconds) {
            const std::string prefix = "BM_CrowdedStep/crowd:";
            if (name.rfind(prefix, 0) == 0) steps[std::stoi(name.substr(prefix.size()))] = seconds;
        },
        [&] {
            if (!steps.contains(1) || !steps.contains(4)) return std::string();
            char line[160];
            std::snprintf(line, sizeof line, "crowded step: 4x the balls %.1f us / 1x %.1f us = %.2fx\n", steps[4] * 1e6,
                          steps[1] * 1e6, steps[4] / steps[1]);
            return std::string(line);
        });
    return bench::RunBenchmarks(argc, argv, reporter);
}
