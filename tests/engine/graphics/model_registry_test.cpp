// Models and surface kinds registered by name: scene files name them, a name registered again keeps its
// value, and what no one registered is a load error naming the file, object and field.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/model_registry.h"
#include "engine/scene/scene_loader.h"

namespace {

using engine::MeshShape;

// Fills the builder slot with the right signature and adds no parts; the tests look at the
// registry and never at geometry.
void Nothing(const engine::render::ModelInput&, engine::render::PartSink&) {}

// Placement is a parameter so that a test can register one name twice with definitions that differ
// in something it can read back.
engine::ModelDefinition Model(const char* name, engine::render::ModelPlacement placement = engine::render::ModelPlacement::Shown) {
    engine::ModelDefinition d;
    d.name = name;
    d.build = &Nothing;
    d.placement = placement;
    return d;
}

TEST(ModelRegistry, SceneFilesNameUnitShapesAndRegisteredModelsAndNothingElse) {
    // Has to come before the scene text is loaded, since that text refers to the MeshRenderer
    // component by its type name.
    engine::RegisterGraphicsComponents();
    const MeshShape lamp = engine::RegisterModel(Model("TestLamp"));
    // Registered models share the MeshShape numbering with the unit shapes, so their numbers must
    // start after the last unit shape to stay distinct from it.
    EXPECT_GE(static_cast<int>(lamp), engine::kUnitMeshShapeCount);
    engine::World world;
    const engine::SceneLoadResult loaded = engine::LoadSceneText(world, R"({"objects": [
        {"name": "Lamp", "components": [{"type": "MeshRenderer", "_shape": "TestLamp"}]},
        {"name": "Crate", "components": [{"type": "MeshRenderer", "_shape": "Box"}]}]})", "lamps.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(world.Find("Lamp")->GetComponent<engine::MeshRenderer>()->Shape(), lamp);
    EXPECT_EQ(world.Find("Crate")->GetComponent<engine::MeshRenderer>()->Shape(), MeshShape::Box);
    EXPECT_EQ(engine::ModelOf(MeshShape::Box), nullptr) << "a unit shape has no builder";
    ASSERT_NE(engine::ModelOf(lamp), nullptr);
    EXPECT_EQ(engine::ModelOf(lamp)->name, "TestLamp");

    // A fresh world, so that the last check sees only what the failed load left behind.
    engine::World other;
    const engine::SceneLoadResult unknown = engine::LoadSceneText(other, R"({"objects": [
        {"name": "Ghost", "components": [{"type": "MeshRenderer", "_shape": "TestNeverRegistered"}]}]})", "ghost.json");
    ASSERT_FALSE(unknown.Ok());
    // Looks for the file, object, field and value one by one, which leaves the wording of the
    // message free to change.
    for (const char* part : {"ghost.json", "Ghost", "_shape", "TestNeverRegistered"})
        EXPECT_NE(unknown.error.find(part), std::string::npos) << unknown.error;
    EXPECT_EQ(other.Find("Ghost"), nullptr) << "nothing is half-loaded";
}

TEST(ModelRegistry, ANameRegisteredAgainKeepsItsShapeAndAUnitShapesNameIsRefused) {
    const MeshShape first = engine::RegisterModel(Model("TestPost"));
    // The number must stay the same because renderers already hold it, while the definition behind
    // it is replaced: the placement goes from Shown to Sized.
    const MeshShape again = engine::RegisterModel(Model("TestPost", engine::render::ModelPlacement::Sized));
    EXPECT_EQ(first, again);
    EXPECT_EQ(engine::ModelOf(first)->placement, engine::render::ModelPlacement::Sized) << "the new definition";
    MeshShape found{};
    ASSERT_TRUE(engine::FindMeshShape("TestPost", found));
    EXPECT_EQ(found, first);
    // The list of names is indexed by shape number, so a model's name must stand at exactly the
    // position its number gives.
    EXPECT_EQ(engine::MeshShapeNames()[static_cast<std::size_t>(first)], std::string("TestPost"));

    // The refusal shows in the result: the caller gets the existing unit shape, and the missing
    // model behind it proves that the offered definition was dropped.
    EXPECT_EQ(engine::RegisterModel(Model("Sphere")), MeshShape::Sphere);
    EXPECT_EQ(engine::ModelOf(MeshShape::Sphere), nullptr) << "the unit sphere stays the engine's";
}

TEST(SurfaceKinds, KindsAreFoundByNameKeepTheirIdAndStopAtTheLimit) {
    using namespace engine::render;
    EXPECT_EQ(FindSurface("plain"), kPlainSurface);
    EXPECT_EQ(FindSurface("sky"), kSkySurface);
    // Unlike RegisterModel, which hands back the unit shape, registering a built-in surface name
    // again yields -1.
    EXPECT_EQ(RegisterSurface({"sky", "color.rgb = vec3(1.0);", 0}), -1) << "the engine's kinds are its own";
    const SurfaceKind glow = RegisterSurface({"test glow", "color.rgb *= 2.0;", 5});
    ASSERT_GE(glow, kBuiltInSurfaceCount);
    EXPECT_EQ(RegisterSurface({"test glow", "color.rgb *= 3.0;", 5}), glow);
    EXPECT_EQ(SurfaceOf(glow)->shader, "color.rgb *= 3.0;");
    // Numbers the filler names, since a repeated name would reuse its id and leave the count
    // unchanged. The assertion inside the loop matters too: it leaves the test on a refused
    // registration, where the loop would otherwise never end.
    int added = 0;
    while (SurfaceCount() < kMaxSurfaceKinds) ASSERT_GE(RegisterSurface({"test fill " + std::to_string(added++), "", 0}), 0);
    EXPECT_EQ(RegisterSurface({"test one too many", "", 0}), -1);
    EXPECT_EQ(FindSurface("test one too many"), -1);
    // Ids run from 0 to kMaxSurfaceKinds - 1, so the limit itself is the first id past the end.
    EXPECT_EQ(SurfaceOf(kMaxSurfaceKinds), nullptr);
}

}  // namespace
