/*
 * Checks two scenery components in small scenes built from JSON: one scrolls the road's texture,
 * the other picks a random x between two band targets. Each test loads its scene into the
 * fixture's world, runs frames, and reads the result from the material, the handler's static
 * Instance or the object tree. The expected numbers are worked out beside the world, from the
 * frame time or from a second generator with the same seed.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/graphics/graphics.h"
#include "game/runner/band_handler.h"
#include "game/runner/road_material_handler.h"
#include "scenery_world.h"

namespace {

using scenery_test::SceneryWorld;
using scenery_test::SceneWith;

// The road's material as it stands when the application quits, read by the quit call that follows
// the road handler's own.
class QuitProbe final : public engine::Component {
public:
    // Starts at a value that no reset gives, so a probe that did not run, or had no road, fails
    // the comparison with zero.
    static inline engine::Vector2 offsetAtQuit{99, 99};
    engine::Ref<engine::MeshRenderer> road;

    void OnApplicationQuit() override {
        if (road) offsetAtQuit = road->GetMaterial().textureOffset;
    }
};

// The material arrives scrolled, as a shared material would be after an earlier level.
const std::string kRoadScene = SceneWith(R"(
  {"name": "Road", "components": [
     {"type": "MeshRenderer", "_shape": "Plane", "_material": {"textureOffset": [0.3, 0.7]}},
     {"type": "RoadMaterialHandler", "_beltAnimSpeed": 1.5, "_roadMaterial": "Road"}]})");

TEST_F(SceneryWorld, RoadStartsUnscrolledScrollsInEveryStateAndIsResetOnQuit) {
    Load(kRoadScene);
    const engine::Material& material = Get<engine::MeshRenderer>("Road").GetMaterial();
    EXPECT_EQ(material.textureOffset, (engine::Vector2{0, 0}));

    // Before play, while playing and after a loss alike.
    float expectedY = 0;
    // Thirty frames of 1/60 s at speed 1.5 move y by -0.75, so the three states end at -0.75, -1.5
    // and -2.25. The sum carries over because a state change must not restart the scroll.
    for (GameState state : {GameState::Null, GameState::Playing, GameState::Failed}) {
        EnterState(state);
        Frames(30);
        expectedY -= 30 * kFrame * 1.5f;
        EXPECT_NEAR(material.textureOffset.y, expectedY, 1e-4f) << GameStateName(state);
        EXPECT_EQ(material.textureOffset.x, 0);
    }
    EXPECT_LT(material.textureOffset.y, -2.0f) << "the offset is not wrapped";

    auto& probe = _world.CreateGameObject("Probe").AddComponent<QuitProbe>();
    probe.road = &Get<engine::MeshRenderer>("Road");
    _world.ApplicationQuit();
    EXPECT_EQ(QuitProbe::offsetAtQuit, (engine::Vector2{0, 0}));
}

std::string BandScene(float x0, float x1) {
    // Child positions are local to the band at x = 40, so taking 40 off puts a target at the
    // wanted world x: -2 is written as -42. The far third target would show up in the results if
    // it counted.
    return SceneWith(R"(
      {"name": "Band", "transform": {"position": [40, 0, 0]},
       "components": [{"type": "BandHandler", "_targetTransforms": ["Band/Left", "Band/Right", "Band/Extra"]}],
       "children": [{"name": "Left", "transform": {"position": [)" + std::to_string(x0 - 40) + R"(, 1, 2]}},
                    {"name": "Right", "transform": {"position": [)" + std::to_string(x1 - 40) + R"(, 1, 5]}},
                    {"name": "Extra", "transform": {"position": [500, 0, 0]}}]})");
}

struct BandCase {
    float x0, x1;
};

class BandPoint : public SceneryWorld, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandPoint, LiesBetweenTheFirstTwoTargetsAsTheSharedDrawPutsIt) {
    const BandCase& c = GetParam();
    Load(BandScene(c.x0, c.x1));
    Frames(1);
    // The two generators stay in step only while each GetRandomXPoint call takes exactly one
    // Value. For targets 3 and -1.5 a draw of 0.5 gives 0.75.
    _world.Random().Seed(77);
    engine::Random same(77);
    for (int i = 0; i < 200; ++i) {
        const float r = same.Value();
        const float x = BandHandler::Instance->GetRandomXPoint();
        EXPECT_NEAR(x, c.x0 + (c.x1 - c.x0) * r, 1e-4f);
        EXPECT_GE(x, std::min(c.x0, c.x1) - 1e-4f);
        EXPECT_LE(x, std::max(c.x0, c.x1) + 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, BandPoint,
                         ::testing::Values(BandCase{-2, 2}, BandCase{3, -1.5f}, BandCase{1.25f, 1.25f}));

TEST_F(SceneryWorld, ASecondBandHandlerRemovesItsOwnObject) {
    Load(BandScene(-1, 1));
    // The second load adds to the same world, so the first handler already holds Instance when the
    // spare one arrives.
    Load(R"({"objects": [{"name": "SpareBand", "components": [{"type": "BandHandler"}]}]})");
    Frames(1);
    EXPECT_EQ(BandHandler::Instance.Get(), Object("Band").GetComponent<BandHandler>());
    EXPECT_EQ(_world.FindByPath("SpareBand"), nullptr);
}

}  // namespace
