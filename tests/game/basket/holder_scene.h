// Worlds for the machine and holder tests: the real engine, the game's component types, scenes loaded
// through the real scene loader, and the trace read back as "event object name" lines.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "game/basket/basket_components.h"
#include "game/flow/flow_components.h"
#include "game/runner/runner_components.h"
#include "tests/support/log_capture.h"
#include "tests/support/trace_capture.h"

namespace basket_test {

// Trigger lines of the trace in order: "ui_trigger FillBarOut", "anim_trigger Machine TakeBall".
class TriggerLog : public test_support::TraceCapture {
public:
    TriggerLog() : TraceCapture({"object", "name"}, true, {"ui_trigger", "anim_trigger"}) {}
};

class BasketWorld : public ::testing::Test {
protected:
    BasketWorld() {
        engine::InstallEngine(_world);
        RegisterFlowComponents();
        RegisterRunnerComponents();
        RegisterBasketComponents();
    }

    void Load(const std::string& scene) {
        engine::SceneLoadResult loaded = engine::LoadSceneText(_world, scene, "basket.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
    }
    void Frame() { _world.Frame(1.0f / 60.0f); }
    void RunSeconds(float seconds) {
        for (int frames = static_cast<int>(seconds * 60.0f + 0.5f); frames > 0; --frames) Frame();
    }
    engine::GameObject& Object(std::string_view path) const {
        engine::GameObject* object = _world.FindByPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    template <typename T>
    T& Component(std::string_view path) const {
        T* component = Object(path).GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }

    test_support::LogCapture _log;  // animators without a controller warn about their triggers
    engine::World _world;
};

inline std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace basket_test
