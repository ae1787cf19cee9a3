// A crowded road: loose balls (trigger spheres) lying on 300 units of road, so thick that many rest on
// one another, and a runner's column of trigger balls sweeping through them. The road holds 1x or 4x the
// balls on the same stretch, so a ball has about four times the neighbours on the crowded one and its
// overlapping pairs grow about sixteen-fold. Every ball listens for entering triggers, as a collectable
// does. One physics step is measured at that moment, when every ball is out; the program prints how
// much the 4x road's step costs over the 1x road's, from the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"

namespace {

using namespace engine;

constexpr float kRoadLength = 300;
constexpr int kBallsAtOne = 400;

class Collectable final : public Component {
public:
    int entered = 0;
    void OnTriggerEnter(Collider& /*other*/) override { ++entered; }
};

struct Road {
    World world;
    PhysicsSystem* physics = nullptr;
    std::vector<Transform*> runner;
};

GameObject& Place(World& world, const char* name, Vector3 position) {
    GameObject& object = world.CreateGameObject(name);
    object.GetTransform().Position(position);
    return object;
}

SphereCollider& TriggerBall(GameObject& object) {
    auto& sphere = object.AddComponent<SphereCollider>();
    sphere.IsTrigger(true);
    sphere.Radius(0.5f);
    object.AddComponent<Collectable>();
    return sphere;
}

void BuildRoad(Road& road, int crowd) {
    World& world = road.world;
    InstallPhysics(world);
    road.physics = world.GetSystem<PhysicsSystem>();
    std::mt19937 random(2027);
    std::uniform_real_distribution<float> across(-4, 4), along(0, kRoadLength), height(0.5f, 1.5f);
    for (float z = 0; z < kRoadLength; z += 100)
        Place(world, "Floor", {0, -0.5f, z + 50}).AddComponent<BoxCollider>().Size({10, 1, 100});
    // The runner's lead ball and the column behind it, moved as one each step.
    GameObject& runner = Place(world, "Runner", {0, 0.5f, 0});
    TriggerBall(runner);
    road.runner.push_back(&runner.GetTransform());
    for (int i = 1; i <= 15; ++i) {
        GameObject& slot = world.CreateGameObject("Slot", &runner.GetTransform());
        slot.GetTransform().LocalPosition({0, 0, -1.1f * static_cast<float>(i)});
        TriggerBall(slot);
    }
    for (int i = 0; i < kBallsAtOne * crowd; ++i) TriggerBall(Place(world, "Loose", {across(random), height(random), along(random)}));
}

void MoveRunner(Road& road) {
    Transform& runner = *road.runner.front();
    Vector3 p = runner.Position();
    p.z = p.z + 0.13f > kRoadLength ? 0 : p.z + 0.13f;
    runner.Position(p);
}

void BM_CrowdedStep(benchmark::State& state) {
    Road road;
    BuildRoad(road, static_cast<int>(state.range(0)));
    for (int i = 0; i < 20; ++i) {  // containers reach their steady size
        MoveRunner(road);
        road.physics->Step(road.world, World::kFixedDeltaTime);
    }
    for (auto _ : state) {
        MoveRunner(road);
        road.physics->Step(road.world, World::kFixedDeltaTime);
    }
    state.counters["colliders"] = static_cast<double>(road.physics->ColliderCount());
    state.counters["trigger pairs"] = static_cast<double>(road.physics->TriggerPairCount());
}
BENCHMARK(BM_CrowdedStep)->ArgName("crowd")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The console output, then the 4x road's step over the 1x road's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const std::string name = run.benchmark_name();
            const std::string prefix = "BM_CrowdedStep/crowd:";
            if (name.rfind(prefix, 0) != 0) continue;
            _steps[std::stoi(name.substr(prefix.size()))] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (!_steps.contains(1) || !_steps.contains(4)) return;
        char line[160];
        std::snprintf(line, sizeof line, "crowded step: 4x the balls %.1f us / 1x %.1f us = %.2fx\n", _steps[4] * 1e6,
                      _steps[1] * 1e6, _steps[4] / _steps[1]);
        GetOutputStream() << line;
    }

private:
    std::map<int, double> _steps;  // crowd -> seconds per step
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
