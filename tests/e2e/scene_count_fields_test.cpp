// Counts and sizes in a scene file have a range, checked at load: a file cannot ask for two billion
// particles or a ball count that overflows when it is lowered.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/preferences_store.h"
#include "game/game_components.h"

namespace {

// A case pairs one component's JSON with the end of the error it must cause. The fixture wraps
// that JSON in a scene holding a single object named A, so the test can put the same file and
// object prefix before each message.
struct CountCase {
    const char* component;  // the component's JSON
    const char* message;    // after "counts.json: object \"A\", "
};

// Besides values past either end, the cases cover a burst inside an array and a field nested in
// _properties. In the burst case the first count, 12, is in range, so the error has to name index
// 1 and not just the array.
const CountCase kOutOfRange[] = {
    {R"({"type": "ParticleSystem", "_maxParticles": 2000000000})",
     "component \"ParticleSystem\", field \"_maxParticles\": expected 0..10000, got 2000000000"},
    {R"({"type": "ParticleSystem", "_maxParticles": -1})",
     "component \"ParticleSystem\", field \"_maxParticles\": expected 0..10000, got -1"},
    {R"({"type": "ParticleSystem", "_bursts": [{"count": 12}, {"count": 2000000000}]})",
     "component \"ParticleSystem\", field \"_bursts[1].count\": expected 0..10000, got 2000000000"},
    {R"({"type": "ParticleSystem", "_rateOverTime": 1e30})",
     "component \"ParticleSystem\", field \"_rateOverTime\": expected 0..100000, got 1e+30"},
    {R"({"type": "BasketHolder", "_properties": {"MaxTotalBallCount": 2147483647}})",
     "component \"BasketHolder\", field \"_properties.MaxTotalBallCount\": expected 0..10000, got 2147483647"},
    {R"({"type": "BasketHolder", "_currentBallCount": -2147483648})",
     "component \"BasketHolder\", field \"_currentBallCount\": expected 0..10000, got -2147483648"},
    {R"({"type": "GameManager", "levelOffset": -1})",
     "component \"GameManager\", field \"levelOffset\": expected 0..2147483647, got -1"},
};

class SceneCountFields : public ::testing::TestWithParam<CountCase> {
protected:
    SceneCountFields() {
        engine::SetPreferences(engine::OpenMemoryStore());
        engine::InstallEngine(world);
        RegisterGameComponents();
    }
    // The body runs before the world member is destroyed, so the preferences are already unset
    // while the world's objects are torn down, and the next test starts without this store.
    ~SceneCountFields() override { engine::SetPreferences(nullptr); }

    static std::string Scene(const std::string& component) {
        return R"({"objects": [{"name": "A", "components": [)" + component + "]}]}";
    }

    engine::World world;
};

TEST_P(SceneCountFields, OutsideTheRangeTheLoadFailsNamingFileObjectAndField) {
    engine::SceneLoadResult result = engine::LoadSceneText(world, Scene(GetParam().component), "counts.json");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, std::string("counts.json: object \"A\", ") + GetParam().message);
    // A failed load may leave objects in the world's list, but none of them may still be alive. An
    // empty list passes too.
    for (const auto& object : world.Objects()) EXPECT_TRUE(object->IsDestroyed());
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneCountFields, ::testing::ValuesIn(kOutOfRange));

// TEST_F runs this once, outside the list of cases, so GetParam must not be called here. Both
// scenes load into the same world, one after the other.
TEST_F(SceneCountFields, BothEndsOfTheRangeLoad) {
    for (const char* component : {R"({"type": "ParticleSystem", "_maxParticles": 10000, "_rateOverTime": 100000,
                                      "_bursts": [{"count": 10000}]})",
                                  R"({"type": "ParticleSystem", "_maxParticles": 0, "_rateOverTime": 0, "_bursts": [{"count": 0}]})"}) {
        engine::SceneLoadResult result = engine::LoadSceneText(world, Scene(component), "counts.json");
        EXPECT_TRUE(result) << result.error;
    }
}

}  // namespace
