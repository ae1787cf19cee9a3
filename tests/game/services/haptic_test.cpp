/*
 * Checks that each haptic operation reaches the current backend once, with the right name and
 * preset number, and that one Haptic object survives scene reloads. With no backend set, the
 * operations go to the trace, which carries the name but not the number, so a recording backend is
 * installed to see the numbers. The backend is global, so a test that sets one must put it back to
 * null before it ends.
 */
#include "game/services/haptic.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/haptics_backend.h"
#include "tests/support/trace_capture.h"

namespace {

using engine::HapticPreset;
using nlohmann::json;
using test_support::TraceCapture;

// `name` serves both as the expected operation name and as the suffix of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct PresetCase {
    const char* name;
    void (*play)();
    int presetNumber;
};

// Remembers what reached the device, to see the preset numbers that the trace leaves out.
class RecordingBackend final : public engine::HapticsBackend {
public:
    // SetHapticsBackend takes ownership of the backend, so the pulses are kept in the test's own
    // vector, where they can be read after the backend is replaced. That vector must outlive the
    // backend.
    explicit RecordingBackend(std::vector<std::pair<std::string, int>>& pulses) : _pulses(pulses) {}
    void Pulse(std::string_view operationName, HapticPreset preset) override {
        // The name arrives as a view, so it is copied into a string that stays valid after the
        // call.
        _pulses.emplace_back(operationName, static_cast<int>(preset));
    }

private:
    std::vector<std::pair<std::string, int>>& _pulses;
};

class HapticPresets : public ::testing::TestWithParam<PresetCase> {};

TEST_P(HapticPresets, TracesTheOperationName) {
    TraceCapture trace;
    GetParam().play();  // no World and no Instance needed
    EXPECT_EQ(trace.TakeEvents("haptic"), (std::vector<json>{json{{"name", GetParam().name}}}));
}

TEST_P(HapticPresets, PlaysTheLibraryPresetNumber) {
    std::vector<std::pair<std::string, int>> pulses;
    engine::SetHapticsBackend(std::make_unique<RecordingBackend>(pulses));
    GetParam().play();
    // Must come before `pulses` goes out of scope, or the global backend would keep a reference to
    // a dead vector.
    engine::SetHapticsBackend(nullptr);
    EXPECT_EQ(pulses, (std::vector<std::pair<std::string, int>>{{GetParam().name, GetParam().presetNumber}}));
}

// "None" is a pulse like the others here: it is traced and reaches the backend, with preset -1.
INSTANTIATE_TEST_SUITE_P(Presets, HapticPresets,
                         ::testing::Values(PresetCase{"Selection", &Haptic::Selection, 0},
                                           PresetCase{"Success", &Haptic::Success, 1},
                                           PresetCase{"Warning", &Haptic::Warning, 2},
                                           PresetCase{"Failure", &Haptic::Failure, 3},
                                           PresetCase{"LightImpact", &Haptic::LightImpact, 4},
                                           PresetCase{"MediumImpact", &Haptic::MediumImpact, 5},
                                           PresetCase{"HeavyImpact", &Haptic::HeavyImpact, 6},
                                           PresetCase{"Rigid", &Haptic::Rigid, 7},
                                           PresetCase{"Soft", &Haptic::Soft, 8},
                                           PresetCase{"None", &Haptic::None, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// After the reset the recorder must get nothing and the trace must get the one event.
TEST(HapticsBackend, ResettingGoesBackToTheTrace) {
    std::vector<std::pair<std::string, int>> pulses;
    engine::SetHapticsBackend(std::make_unique<RecordingBackend>(pulses));
    engine::SetHapticsBackend(nullptr);
    TraceCapture trace;
    Haptic::Success();
    EXPECT_TRUE(pulses.empty());
    EXPECT_EQ(trace.TakeEvents("haptic").size(), 1u);
}

// Two haptics objects in the first scene, two more in every reload.
bool BuildScene(engine::World& world, int) {
    world.CreateGameObject("HapticA").AddComponent<Haptic>();
    world.CreateGameObject("HapticB").AddComponent<Haptic>();
    return true;
}

// Skips objects already marked as destroyed but still listed by the world, so a pending removal
// does not count as live.
int LiveHaptics(const engine::World& world) {
    int count = 0;
    for (const auto& object : world.Objects())
        if (!object->IsDestroyed() && object->GetComponent<Haptic>()) ++count;
    return count;
}

TEST(HapticInstance, TheFirstStaysForTheWholeRunAndLaterOnesRemoveThemselves) {
    engine::World world;
    world.SetSceneBuilder(BuildScene, {"Main"});
    ASSERT_TRUE(world.LoadSceneNow(0));
    Haptic* first = world.Find("HapticA")->GetComponent<Haptic>();
    // The instance is claimed during the load itself, before any frame has run.
    EXPECT_EQ(Haptic::Instance.Get(), first);
    world.Frame(1.0f / 60);
    EXPECT_EQ(world.Find("HapticB"), nullptr);
    EXPECT_EQ(LiveHaptics(world), 1);

    world.LoadScene(0);
    world.Frame(1.0f / 60);  // reload at the end of this frame
    world.Frame(1.0f / 60);  // the newcomers' destroys take effect
    // The same address as before the reload shows that the first object was kept, not replaced by
    // one of the two newcomers.
    EXPECT_EQ(Haptic::Instance.Get(), first);
    EXPECT_EQ(LiveHaptics(world), 1);
}

}  // namespace
