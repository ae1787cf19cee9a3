// The physics step on a level-like road: colliders spread along 2,000 units of Z, most of them static
// obstacles and loose-ball triggers, a few bouncing balls, and a runner with a column of triggers that
// sweeps along the road. The same scene is stepped with the sort-and-sweep broad phase and with the
// all-pairs one, so the ratio of the two shows what the broad phase is worth; the program prints that
// ratio for each road after the table, from the times of the same run.
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "bench/physics_road.h"

namespace {

using namespace engine;
using bench::Place;

constexpr float kRoadLength = 2000;
constexpr float kRunnerStep = 0.12f;

void BuildRoad(bench::Road& road, int colliders) {
    World& world = road.world;
    bench::LayRoad(road, kRoadLength);
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> across(-4, 4), along(0, kRoadLength), unit(0, 1);

    const int runnerColliders = 10;
    for (int i = 0; i < runnerColliders; ++i) {
        GameObject& slot = Place(world, "Slot", {0, 0.5f, static_cast<float>(i) * 1.1f});
        bench::TriggerBall(slot);
        road.runner.push_back(&slot.GetTransform());
    }
    for (int i = 20 + runnerColliders; i < colliders; ++i) {
        float pick = unit(random);
        Vector3 at{across(random), 0.5f, along(random)};
        if (pick < 0.45f) {  // loose balls
            bench::TriggerBall(Place(world, "Loose", at));
        } else if (pick < 0.9f) {  // obstacles
            GameObject& block = Place(world, "Obstacle", at);
            block.GetTransform().EulerAngles({0, across(random) * 20, 0});
            block.AddComponent<BoxCollider>().Size({0.5f + unit(random) * 2, 1, 0.5f + unit(random)});
        } else if (pick < 0.99f) {  // oil patches and other volumes
            auto& zone = Place(world, "Zone", {at.x, 0.05f, at.z}).AddComponent<BoxCollider>();
            zone.IsTrigger(true);
            zone.Size({2, 0.1f, 3});
        } else {  // balls under physics
            GameObject& ball = Place(world, "Bouncer", {at.x, 2 + unit(random) * 3, at.z});
            ball.AddComponent<SphereCollider>().Bounciness(0.8f);
            ball.AddComponent<Rigidbody>().Velocity({across(random), 0, across(random)});
        }
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    bench::Road road;
    BuildRoad(road, static_cast<int>(state.range(0)));
    auto kind = state.range(1) == 0 ? BroadPhaseKind::SortAndSweep : BroadPhaseKind::AllPairs;
    road.physics->BroadPhase(kind);
    bench::MeasureSteps(state, road, kRunnerStep);
    state.SetLabel(kind == BroadPhaseKind::SortAndSweep ? "sort-and-sweep" : "all-pairs");
    state.counters["colliders"] = static_cast<double>(road.physics->ColliderCount());
    state.counters["box pairs"] = static_cast<double>(road.physics->CandidatePairCount());
    state.counters["trigger pairs"] = static_cast<double>(road.physics->TriggerPairCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"colliders", "allpairs"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    bench::Road road;
    BuildRoad(road, static_cast<int>(state.range(0)));
    road.physics->Step(road.world, World::kFixedDeltaTime);
    float z = 0;
    for (auto _ : state) {
        RaycastHit hit;
        z = z > kRoadLength ? 0 : z + 0.7f;
        benchmark::DoNotOptimize(road.physics->Raycast(Ray({0, 20, z}, {0, -1, 0.3f}), hit, Physics::kInfinity,
                                                       Physics::kDefaultRaycastLayers));
    }
}
BENCHMARK(BM_Raycast)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::map<int, std::pair<double, double>> steps;  // colliders -> (sort-and-sweep, all pairs) seconds
    bench::SummaryReporter reporter(
        [&](const std::string& name, double seconds) {
            const std::string sweep = "BM_PhysicsStep/colliders:", allPairs = "/allpairs:";
            const auto at = name.find(allPairs);
            if (name.rfind(sweep, 0) != 0 || at == std::string::npos) return;
            auto& [sortAndSweep, allPairsTime] = steps[std::stoi(name.substr(sweep.size(), at - sweep.size()))];
            (name.substr(at + allPairs.size()) == "0" ? sortAndSweep : allPairsTime) = seconds;
        },
        [&] {
            std::string lines;
            for (const auto& [colliders, times] : steps) {
                if (times.first <= 0 || times.second <= 0) continue;
                char line[160];
                std::snprintf(line, sizeof line, "physics step, %d colliders: all pairs %.1f us / sort-and-sweep %.1f us = %.1fx\n",
                              colliders, times.second * 1e6, times.first * 1e6, times.second / times.first);
                lines += line;
            }
            return lines;
        });
    return bench::RunBenchmarks(argc, argv, reporter);
}
