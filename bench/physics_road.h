// What the physics benchmarks share: a road of floor pieces in a world with physics, objects placed on
// it, trigger balls, a runner moved along it, and a console report that ends with a ratio worked out
// from the same run's times.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"

namespace bench {

struct Road {
    engine::World world;
    engine::PhysicsSystem* physics = nullptr;
    std::vector<engine::Transform*> runner;  // moved each step, front first
    float length = 0;
};

inline engine::GameObject& Place(engine::World& world, const char* name, engine::Vector3 position) {
    engine::GameObject& object = world.CreateGameObject(name);
    object.GetTransform().Position(position);
    return object;
}

// Physics in the road's world and its floor, solid boxes 10 wide in 100-unit pieces.
inline void LayRoad(Road& road, float length) {
    engine::InstallPhysics(road.world);
    road.physics = road.world.GetSystem<engine::PhysicsSystem>();
    road.length = length;
    for (float z = 0; z < length; z += 100)
        Place(road.world, "Floor", {0, -0.5f, z + 50}).AddComponent<engine::BoxCollider>().Size({10, 1, 100});
}

inline engine::SphereCollider& TriggerBall(engine::GameObject& object) {
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.IsTrigger(true);
    sphere.Radius(0.5f);
    return sphere;
}

// Each of the runner's transforms `step` further along Z, back to the start past the road's end.
inline void MoveRunner(Road& road, float step) {
    for (engine::Transform* t : road.runner) {
        engine::Vector3 p = t->Position();
        p.z += step;
        if (p.z > road.length) p.z -= road.length;
        t->Position(p);
    }
}

// Steps until the containers reach their steady size, then measures one step per iteration.
inline void MeasureSteps(benchmark::State& state, Road& road, float runnerStep) {
    for (int i = 0; i < 20; ++i) {
        MoveRunner(road, runnerStep);
        road.physics->Step(road.world, engine::World::kFixedDeltaTime);
    }
    for (auto _ : state) {
        MoveRunner(road, runnerStep);
        road.physics->Step(road.world, engine::World::kFixedDeltaTime);
    }
}

// The console table, then the lines `summary` makes from every run's name and seconds per iteration.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    using Note = std::function<void(const std::string& name, double seconds)>;
    using Summary = std::function<std::string()>;

    SummaryReporter(Note note, Summary summary)
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), _note(std::move(note)),
          _summary(std::move(summary)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            _note(run.benchmark_name(), run.real_accumulated_time / static_cast<double>(run.iterations));
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        GetOutputStream() << _summary();
    }

private:
    Note _note;
    Summary _summary;
};

inline int RunBenchmarks(int argc, char** argv, SummaryReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
