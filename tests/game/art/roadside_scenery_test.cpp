// Trees and bushes grown from a seed at load: the same seed grows the same plants, they keep off the
// band's side, carry no collider, and a copy of a grown object does not grow a second set.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_loader.h"
#include "game/art/game_models.h"
#include "game/art/roadside_scenery.h"

namespace engine {
namespace {

// One plant part as drawn: where it sits on the land and how it looks.
struct Part {
    // The full path tells the kinds of plant part apart by their ending. It begins with the root's
    // name, which has to be cut off before parts of two roots are compared.
    std::string path;
    Vector3 position, scale;
    MeshShape shape;
    Color color;
    // Floats are compared exactly, with no tolerance, so one differing draw from the generator
    // makes two parts unequal.
    bool operator==(const Part&) const = default;
};

// Gives the scene text of one root object standing at y = -3. `extra` is pasted straight after the
// last field, so it has to bring its own leading comma, as in `, "_treeX": [10.5, 13]`.
std::string Roadside(const std::string& name, int seed, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "transform": {"position": [0, -3, 0]}, "components": [{"type": "RoadsideScenery",
      "_seed": )" + std::to_string(seed) + R"(, "_treeZ": [4, 200], "_bushZ": [10, 200], "_clearZ": [60, 120],
      "_clearX": 12.5, "_trunk": [0.4, 0.3, 0.2, 1], "_leaves": [[0.2, 0.5, 0.2, 1], [0.3, 0.6, 0.2, 1]])" +
           extra + "}]}";
}

// Goes depth first, an object before its children, so two roots that grew the same plants give
// lists that match index by index. An object without a mesh adds no part, but its children are
// still visited.
void Collect(const GameObject& object, std::vector<Part>& out) {
    if (const auto* mesh = object.GetComponent<MeshRenderer>())
        out.push_back({object.Path(), object.GetTransform().Position(), object.GetTransform().LossyScale(),
                       mesh->Shape(), mesh->GetMaterial().color});
    for (const Transform* child : object.GetTransform().Children()) Collect(child->GetGameObject(), out);
}

std::vector<Part> PartsOf(const GameObject& object) {
    std::vector<Part> parts;
    Collect(object, parts);
    return parts;
}

// Counts direct children only; a match further down the tree is not seen.
int CountNamed(const GameObject& object, const std::string& name) {
    int count = 0;
    for (const Transform* child : object.GetTransform().Children())
        count += child->GetGameObject().Name() == name ? 1 : 0;
    return count;
}

// The component types are registered before the text is loaded, because the loader has to know the
// type names in it. A failed load is reported but does not stop the constructor, and Get
// dereferences what Find returns, so ask only for names that are in the scene text.
struct Loaded {
    World world;
    explicit Loaded(const std::string& objects) {
        RegisterGraphicsComponents();
        RegisterArtComponents();
        RegisterPhysicsComponents();
        SceneLoadResult result = LoadSceneText(world, R"({"objects": [)" + objects + "]}", "roadside.json");
        EXPECT_TRUE(result.Ok()) << result.error;
    }
    GameObject& Get(const std::string& name) { return *world.Find(name); }
};

TEST(RoadsideScenery, TheSeedAloneDecidesThePlantsAndTheWorldsRandomIsUntouched) {
    Loaded scene(Roadside("A", 5) + "," + Roadside("B", 5) + "," + Roadside("C", 6));
    // Compared by what is drawn, under one root name, so A and B line up part by part.
    auto relative = [&](const std::string& name) {
        std::vector<Part> parts = PartsOf(scene.Get(name));
        // Cuts the root's name off the front, so that paths under "A" and "B" differ only if their
        // plants do.
        for (Part& p : parts) p.path.erase(0, name.size());
        return parts;
    };
    const std::vector<Part> a = relative("A"), b = relative("B"), c = relative("C");
    // Checked first, since two empty lists would also compare equal.
    ASSERT_GT(a.size(), 30u);
    EXPECT_EQ(a, b) << "same seed, same plants";
    EXPECT_NE(a, c) << "another seed, other plants";

    int trunks = 0, crowns = 0, bushes = 0;
    for (const Part& p : a) {
        if (p.path.ends_with("/Trunk")) {
            ++trunks;
            EXPECT_EQ(p.shape, MeshShape::Cylinder);
            EXPECT_EQ(p.color, (Color{0.4f, 0.3f, 0.2f, 1}));
        } else if (p.path.ends_with("/Crown")) {
            ++crowns;
            EXPECT_EQ(p.shape, MeshShape::Sphere);
        } else {
            // Whatever is neither trunk nor crown lands here, so a new kind of plant part would be
            // held to the rules for bushes.
            ++bushes;
            EXPECT_EQ(p.shape, MeshShape::Sphere);
            EXPECT_LT(p.position.x, -6.1f) << p.path << ": bushes line the left edge";
            EXPECT_GT(p.position.y, -3.0f) << p.path << ": standing on the land at the object's height";
        }
        // The seeded ranges end at 4 and 200. The limits leave about 4 before and 3 after, room
        // for plants that stand a little off their range.
        EXPECT_GE(p.position.z, -0.1f) << p.path;
        EXPECT_LE(p.position.z, 203.1f) << p.path;
    }
    EXPECT_EQ(trunks, crowns);
    EXPECT_GT(trunks, 20);
    EXPECT_GT(bushes, 10);

    // A new generator and the world's must give the same first value. Had growing taken even one
    // draw from the world's, that one would be a step ahead.
    Random fresh;
    EXPECT_EQ(scene.world.Random().Value(), fresh.Value()) << "growing drew nothing from the world's generator";
}

TEST(RoadsideScenery, TreesKeepBackBesideTheBandAndNothingGrownCollidesOrCastsAShadow) {
    // Trees from 10.5 out: many would stand inside 12.5 beside the band without the rule.
    Loaded scene(Roadside("A", 11, R"(, "_treeX": [10.5, 13])"));
    int beside = 0, nearer = 0;
    for (const Part& p : PartsOf(scene.Get("A"))) {
        if (!p.path.ends_with("/Trunk")) continue;
        // This is the strip that `_clearZ` [60, 120] and `_clearX` 12.5 describe, on the right
        // side only. The root stands at x = 0 and z = 0, so world positions compare directly with
        // those settings.
        if (p.position.x > 0 && p.position.z > 60 && p.position.z < 120) {
            ++beside;
            EXPECT_GE(p.position.x, 12.5f - 1e-4f) << p.path << " stands too near the band";
        } else if (p.position.x > 0 && p.position.x < 12.5f) {
            ++nearer;
        }
    }
    // Both counts guard against an empty test: without trees in the strip the check above would
    // never run, and without nearer ones elsewhere the rule might just be pushing every tree out.
    EXPECT_GT(beside, 2);
    EXPECT_GT(nearer, 2) << "away from the band trees do stand nearer";

    std::vector<Collider*> colliders;
    std::vector<MeshRenderer*> meshes;
    const GameObject& root = scene.Get("A");
    // A stack instead of recursion; the root itself and every descendant are visited once, in an
    // order that does not matter here.
    std::vector<const GameObject*> todo{&root};
    while (!todo.empty()) {
        const GameObject* o = todo.back();
        todo.pop_back();
        o->GetComponents(colliders);
        o->GetComponents(meshes);
        for (const Transform* child : o->GetTransform().Children()) todo.push_back(&child->GetGameObject());
    }
    EXPECT_TRUE(colliders.empty());
    ASSERT_FALSE(meshes.empty());
    for (const MeshRenderer* m : meshes) EXPECT_FALSE(m->CastsShadow());
}

TEST(RoadsideScenery, ACopyHoldsOneSetOfPlantsWhetherTheOriginalGrewThemOrNot) {
    // "Sleeping" never woke: its copy grows its plants itself once active.
    Loaded scene(Roadside("Grown", 3) + "," +
                 R"({"name": "Sleeping", "active": false, "components": [{"type": "RoadsideScenery", "_seed": 3}]})");
    GameObject& grown = scene.Get("Grown");
    ASSERT_EQ(CountNamed(grown, RoadsideScenery::kPlantedName), 1);
    // Taken before copying, as the measure for the copy: a second set of plants would raise its
    // part count even if the extra parts hung under another name.
    const std::size_t planted = PartsOf(grown).size();

    GameObject& copy = scene.world.Instantiate(grown);
    EXPECT_EQ(CountNamed(copy, RoadsideScenery::kPlantedName), 1);
    EXPECT_EQ(PartsOf(copy).size(), planted);

    GameObject* sleeping = scene.world.Find("Sleeping");
    ASSERT_NE(sleeping, nullptr);
    EXPECT_EQ(CountNamed(*sleeping, RoadsideScenery::kPlantedName), 0) << "nothing grows before it wakes";
    GameObject& woken = scene.world.Instantiate(*sleeping);
    // The copy is inactive like its original, so this call is what wakes it. The plants are
    // expected at once, with no frame run in between.
    woken.SetActive(true);
    EXPECT_EQ(CountNamed(woken, RoadsideScenery::kPlantedName), 1);
    // Only `_seed` is set on this object, so the plants come from the component's default ranges
    // and colours.
    EXPECT_GT(PartsOf(woken).size(), 0u);
}

}  // namespace
}  // namespace engine
