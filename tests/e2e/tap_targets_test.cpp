// Every button of the shipped scene that does something when tapped is big enough for a thumb on a
// phone held upright: 44 CSS pixels or more each way. The canvas scales with the screen's size in CSS
// pixels (the device pixel ratio scales screen and button alike), so the phones' CSS sizes are the
// screens to check.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/store/preferences_store.h"
#include "engine/ui/ui.h"
#include "game/game_components.h"

namespace {

constexpr float kThumb = 44;

TEST(TapTargets, EveryButtonThatActsIsAThumbWideOnEveryPhone) {
    engine::RuntimeOptions options;
    options.openStore = [] { return engine::OpenMemoryStore(); };
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    ASSERT_TRUE(runtime.Step());

    std::vector<std::string> small;
    int checked = 0;
    for (const engine::Vector2 phone : {engine::Vector2{360, 640}, {390, 844}, {412, 915}}) {
        for (const auto& object : runtime.GetWorld().Objects()) {
            if (object->IsDestroyed()) continue;
            const engine::Button* button = object->GetComponent<engine::Button>();
            const engine::UIElement* element = object->GetComponent<engine::UIElement>();
            // Hidden panels count too: each of their buttons shows at some moment of play.
            if (!button || !element || !element->GetCanvas() || button->OnClickHandler().empty()) continue;
            ++checked;
            const engine::Vector2 size = element->CanvasRect().Size() * element->GetCanvas()->ScaleFactor(phone);
            if (size.x < kThumb || size.y < kThumb)
                small.push_back(object->Path() + " is " + std::to_string(size.x) + " x " + std::to_string(size.y) + " on " +
                                std::to_string(static_cast<int>(phone.x)) + "x" + std::to_string(static_cast<int>(phone.y)));
        }
    }
    EXPECT_GE(checked, 3 * 7) << "start, next, retry, the gear, the two switches and close, on each phone";
    EXPECT_TRUE(small.empty()) << [&small] {
        std::string all;
        for (const std::string& s : small) all += "\n  " + s;
        return all;
    }();
}

}  // namespace
