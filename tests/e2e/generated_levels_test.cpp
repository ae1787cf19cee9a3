// The shipped scene's levels as the game builds them at load: the layout the game activates for a
// saved level number carries the road, machine and basket it needs, and exactly the balls, blocks and
// oil its plan names, on a road wide enough to hold every ball thrown ahead.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/graphics.h"
#include "engine/physics/colliders.h"
#include "game/flow/game_manager.h"
#include "game/levels/level_generator.h"
#include "game/runner/oil_obstacle.h"
#include "game/runner/stack_object.h"
#include "tests/support/saved_levels.h"

namespace generated_levels_test {

constexpr float kLandingHalfWidth = 6;  // a knocked-off ball lands anywhere within X -6..6
constexpr float kBallRadius = 0.5f;

struct Built {
    int number = 0;
    std::size_t balls = 0, blocks = 0, oils = 0, machines = 0, baskets = 0;
    LevelPlan plan;
    float roadHalfWidth = 0, kerbX = 0;
    int blocksDrawnOutsideTheirVolume = 0;
};

bool Under(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (&t->GetGameObject() == &root) return true;
    return false;
}

// Each level opened by its saved number, and what it holds.
std::vector<Built> BuildLevels(const std::vector<int>& numbers) {
    std::vector<Built> built;
    test_support::OpenSavedLevels(numbers, [&](engine::World& world, int number) {
        const GameManager* game = GameManager::Instance.Get();
        if (!game || game->LevelIndex() < 0) {
            ADD_FAILURE() << "level " << number << ": no level chosen";
            return false;
        }
        const engine::GameObject* root = game->Levels()[static_cast<std::size_t>(game->LevelIndex())].Get();
        const LevelGenerator* generator = root ? root->GetComponent<LevelGenerator>() : nullptr;
        if (!generator) {
            ADD_FAILURE() << "level " << number << ": the layout has no generator";
            return false;
        }
        Built b{.number = number, .plan = PlanLevel(generator->Shape())};
        for (const auto& object : world.Objects()) {
            if (object->IsDestroyed() || !object->ActiveInHierarchy() || !Under(*object, *root)) continue;
            if (const StackObject* ball = object->GetComponent<StackObject>();
                ball && object->CompareTag("Ball") && ball->StackObjectState() == StackObjectState::InGame)
                ++b.balls;
            if (object->GetComponent<OilObstacle>()) ++b.oils;
            if (object->Name() == "Machine") ++b.machines;
            if (object->Name() == "BasketArea") ++b.baskets;
            if (object->Name() == "RunRoad") b.roadHalfWidth = object->GetTransform().LossyScale().x / 2;
            if (object->Name() == "RunKerbLeft") b.kerbX = object->GetTransform().Position().x;
            if (!object->CompareTag("Obstacle")) continue;
            ++b.blocks;
            const auto* volume = object->GetComponent<engine::BoxCollider>();
            if (!volume) continue;
            const engine::Bounds reach = volume->Bounds();
            for (const engine::Transform* child : object->GetTransform().Children()) {
                const engine::GameObject& body = child->GetGameObject();
                if (!body.ActiveInHierarchy() || !body.GetComponent<engine::MeshRenderer>()) continue;
                const float half = child->LossyScale().x / 2, x = child->Position().x;
                if (x - half < reach.Min().x - 0.01f || x + half > reach.Max().x + 0.01f) ++b.blocksDrawnOutsideTheirVolume;
            }
        }
        built.push_back(b);
        return true;
    });
    return built;
}

TEST(GeneratedLevels, TheLayoutShownHoldsWhatItsPlanNamesAndAWholeLevelAroundIt) {
    // A hand-sized first level, the first that copies a frame in, the top of the rise, one in the
    // band and one past the list of fifty.
    for (const Built& b : BuildLevels({1, 7, 20, 40, 51})) {
        SCOPED_TRACE("level " + std::to_string(b.number));
        EXPECT_EQ(b.balls, b.plan.balls.size());
        EXPECT_EQ(b.blocks, b.plan.blocks.size());
        EXPECT_EQ(b.oils, b.plan.oils.size());
        EXPECT_GT(b.balls, 0u);
        EXPECT_GT(b.blocks, 0u);
        EXPECT_EQ(b.machines, 1u);
        EXPECT_EQ(b.baskets, 1u);
        EXPECT_EQ(b.blocksDrawnOutsideTheirVolume, 0) << "a block drawn where it does not hit";
        // Every ball an obstacle or oil throws ahead lands on the road, inside its kerbs.
        EXPECT_GE(b.roadHalfWidth, kLandingHalfWidth + kBallRadius);
        EXPECT_LT(b.kerbX, -kLandingHalfWidth - kBallRadius);
    }
}

TEST(GeneratedLevels, PastTheFiftiethTheListCyclesOverTheBand) {
    const std::vector<Built> built = BuildLevels({21, 51, 50, 80});
    ASSERT_EQ(built.size(), 4u);
    EXPECT_EQ(built[0].plan.pieces, built[1].plan.pieces) << "level 51 plays level 21 again";
    EXPECT_EQ(built[2].plan.pieces, built[3].plan.pieces) << "level 80 plays level 50 again";
    EXPECT_EQ(built[1].plan.balls.size(), built[0].plan.balls.size());
}

}  // namespace generated_levels_test
