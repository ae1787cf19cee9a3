// A scene of objects that keep the engine busy the way play does: each moves every frame, runs short
// timed routines one after another, keeps a chain of tweens going from completion callbacks, and
// carries a trigger that overlaps a solid collider on its child (a trigger stay every fixed step).
// Shared by the steady-frame allocation test and the frame benchmark.
//
// Every timing is a whole number of frames and the same for all objects (only the start is staggered),
// so the scene's load repeats with a short period and the pools reach their full size during warm-up.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/routine/routine.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"

namespace test_support {

class Busy final : public engine::Component {
public:
    int pulses = 0;
    int bounces = 0;
    int stays = 0;

    void OnTriggerStay(engine::Collider&) override { ++stays; }

    static constexpr float kFrame = 1.0f / 60;
    static constexpr int kStaggers = 4;

protected:
    void Start() override {
        _phase = GetWorld().Random().Range(0.0f, 6.283f);
        _stagger = GetWorld().Random().Range(0, kStaggers);
        Bounce();
    }
    void Update() override {
        engine::Transform& t = GetTransform();
        engine::Vector3 p = t.LocalPosition();
        p.z += 2.0f * engine::DeltaTime();
        p.x = std::sin(static_cast<float>(GetWorld().Time()) + _phase) * 3;
        t.LocalPosition(p);
        if (!_routine.IsRunning()) _routine = engine::StartRoutine(*this, Pulse());
    }

private:
    engine::Routine Pulse() {
        for (int i = 0; i < 3; ++i) {
            ++pulses;
            co_await engine::WaitForSeconds(6 * kFrame);
        }
    }
    void Bounce() {
        ++bounces;
        engine::Transform& t = GetTransform();
        _big = !_big;
        if (bounces % 4 == 0) engine::DoShakeRotation(t, 10 * kFrame, 20, 10, 90, true);
        engine::Tween scale = engine::DoScale(t, _big ? engine::Vector3{1.2f, 1.2f, 1.2f} : engine::Vector3::One(), 15 * kFrame);
        scale.OnComplete([this] { Bounce(); });
        if (bounces == 1) scale.SetDelay(static_cast<float>(_stagger) * 4 * kFrame);
        engine::DoLocalMoveY(t, _big ? 1.0f : 0.0f, 12 * kFrame);
    }

    float _phase = 0;
    int _stagger = 0;
    bool _big = false;
    engine::RoutineHandle _routine;
};

// `count` busy objects under a few parents, as a level lays out its props.
inline void BuildBusyScene(engine::World& world, int count) {
    engine::InstallEngine(world);
    engine::ComponentRegistry::Instance().Register<Busy>("Busy");
    constexpr int kPerGroup = 50;
    engine::Transform* group = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % kPerGroup == 0) group = &world.CreateGameObject("Group" + std::to_string(i / kPerGroup)).GetTransform();
        engine::GameObject& object = world.CreateGameObject("Busy" + std::to_string(i), group);
        object.GetTransform().LocalPosition({0, 0, static_cast<float>(i)});
        object.AddComponent<Busy>();
        auto& sensor = object.AddComponent<engine::SphereCollider>();
        sensor.IsTrigger(true);
        sensor.Radius(0.3f);
        engine::GameObject& core = world.CreateGameObject("Core", &object.GetTransform());
        core.AddComponent<engine::BoxCollider>().Size({0.2f, 0.2f, 0.2f});
    }
}

}  // namespace test_support
