// The shipped scene's look per level: each pair of levels has a sky, light and road colours of its own,
// carried by the layout the game activates, so the next pair looks different.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/graphics.h"
#include "tests/support/saved_levels.h"

namespace {

struct LevelLook {
    int level = 0;
    engine::Color skyTop, horizon, ambientSky, road, kerb, ground;
};

// The colour of the first active mesh of that name.
engine::Color ActiveMeshColor(engine::World& world, const std::string& name) {
    for (const auto& object : world.Objects())
        if (!object->IsDestroyed() && object->ActiveInHierarchy() && object->Name() == name)
            if (const auto* mesh = object->GetComponent<engine::MeshRenderer>()) return mesh->GetMaterial().color;
    ADD_FAILURE() << "no active mesh " << name;
    return {};
}

// Each level opened by its saved number, and what is drawn.
std::vector<LevelLook> LooksOfLevels(const std::vector<int>& levels) {
    std::vector<LevelLook> looks;
    test_support::OpenSavedLevels(levels, [&](engine::World& world, int level) {
        const auto* environment = world.FindObjectOfType<engine::Environment>();
        if (!environment) {
            ADD_FAILURE() << "level " << level << ": no active Environment";
            return false;
        }
        looks.push_back({level, environment->SkyTop(), environment->Horizon(), environment->AmbientSky(),
                         ActiveMeshColor(world, "Road"), ActiveMeshColor(world, "KerbLeft"),
                         ActiveMeshColor(world, "Ground")});
        return true;
    });
    return looks;
}

bool SameLook(const LevelLook& a, const LevelLook& b) {
    return a.skyTop == b.skyTop && a.horizon == b.horizon && a.ambientSky == b.ambientSky && a.road == b.road &&
           a.kerb == b.kerb && a.ground == b.ground;
}

TEST(LevelLook, EachPairOfLevelsHasItsOwnSkyRoadKerbAndGround) {
    // Levels 1 to 8, then one past the last of the fifty (it replays level 21) and level 21 itself.
    const std::vector<LevelLook> looks = LooksOfLevels({1, 2, 3, 4, 5, 6, 7, 8, 51, 21});
    ASSERT_EQ(looks.size(), 10u);
    // Each pair of levels shares a look, the three looks in turn, whether the layout has a road of its
    // own (1-6) or copies a frame in (7 on).
    EXPECT_TRUE(SameLook(looks[0], looks[1]));
    EXPECT_TRUE(SameLook(looks[2], looks[3]));
    EXPECT_TRUE(SameLook(looks[4], looks[5]));
    EXPECT_TRUE(SameLook(looks[6], looks[7]));
    EXPECT_TRUE(SameLook(looks[6], looks[0])) << "level 7 starts the looks over";
    EXPECT_TRUE(SameLook(looks[8], looks[9])) << "past the list, a level looks like the layout it replays";
    const int groups[3] = {0, 2, 4};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            const LevelLook& a = looks[static_cast<std::size_t>(groups[i])];
            const LevelLook& b = looks[static_cast<std::size_t>(groups[j])];
            const std::string pair = "levels " + std::to_string(a.level) + " and " + std::to_string(b.level);
            EXPECT_NE(a.skyTop, b.skyTop) << pair;
            EXPECT_NE(a.horizon, b.horizon) << pair;
            EXPECT_NE(a.road, b.road) << pair;
            EXPECT_NE(a.kerb, b.kerb) << pair;
            EXPECT_NE(a.ground, b.ground) << pair;
        }
}

}  // namespace
