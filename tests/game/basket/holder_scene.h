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
#include "tests/support/game_world.h"
#include "tests/support/trace_capture.h"

namespace basket_test {

// Trigger lines of the trace in order: "ui_trigger FillBarOut", "anim_trigger Machine TakeBall".
class TriggerLog : public test_support::TraceCapture {
public:
    TriggerLog() : TraceCapture({"object", "name"}, true, {"ui_trigger", "anim_trigger"}) {}
};

class BasketWorld : public test_support::GameWorld {
protected:
    BasketWorld() {
        RegisterFlowComponents();
        RegisterRunnerComponents();
        RegisterBasketComponents();
    }

    void Load(const std::string& scene) { LoadText(scene, "basket.json"); }
};

inline std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace basket_test
