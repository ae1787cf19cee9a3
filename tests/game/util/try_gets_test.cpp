/*
 * Checks the search for a component that starts at an object and climbs through its parents, on a
 * chain of three objects. The nearest match wins, and a failed search clears the result.
 */
#include "game/util/try_gets.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

class Owner final : public engine::Component {};
class Unrelated final : public engine::Component {};

class TryGetsTest : public ::testing::Test {
protected:
    engine::World world;
    // Each object is parented to the one declared before it, so this order must stay.
    engine::GameObject& root = world.CreateGameObject("Root");
    engine::GameObject& middle = world.CreateGameObject("Middle", &root.GetTransform());
    engine::GameObject& leaf = world.CreateGameObject("Leaf", &middle.GetTransform());
};

TEST_F(TryGetsTest, TheObjectItselfComesBeforeItsParents) {
    Owner& onRoot = root.AddComponent<Owner>();
    Owner& onLeaf = leaf.AddComponent<Owner>();
    Owner* found = nullptr;
    EXPECT_TRUE(TryGets::TryGetComponentFromParent(leaf.GetTransform(), found));
    EXPECT_EQ(found, &onLeaf);
    // The pointer still holds the leaf's component, so this search must overwrite it.
    EXPECT_TRUE(TryGets::TryGetComponentFromParent(middle.GetTransform(), found));
    EXPECT_EQ(found, &onRoot);
}

TEST_F(TryGetsTest, NoMatchUpToTheRootIsFalseAndNone) {
    leaf.AddComponent<Unrelated>();
    Owner stray;  // a component that belongs to nothing, to prove the result is overwritten
    Owner* found = &stray;
    EXPECT_FALSE(TryGets::TryGetComponentFromParent(leaf.GetTransform(), found));
    EXPECT_EQ(found, nullptr);
}

}  // namespace
