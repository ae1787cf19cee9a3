/*
 * Checks how transforms behave in a hierarchy and how Euler angles pass through quaternions. The
 * hierarchy tests build small trees in a World of their own, change them through SetParent,
 * Destroy or AddComponent, and read back poses, parents, paths or change stamps. Where a change
 * involves a destroy, a frame is run before the stamps are compared. The Euler tests need no
 * world: they convert angles to a quaternion and check either the angles read back or the
 * direction in which a turned vector ends up.
 */
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace engine {
namespace {

// Compares component by component with no wrapping of angles, so 359.99 and 0 degrees count as far
// apart. Callers comparing Euler angles pass a wider tolerance.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Transform, ReparentingKeepsWorldPose) {
    World world;
    Transform& parent = world.CreateGameObject("Parent").GetTransform();
    parent.LocalPosition({10, 0, 5});
    parent.LocalEulerAngles({0, 90, 0});
    parent.LocalScale({2, 2, 2});
    Transform& child = world.CreateGameObject("Child").GetTransform();
    child.LocalPosition({1, 2, 3});
    child.LocalEulerAngles({0, 45, 0});

    // With no second argument the world pose is kept, so the local values must be recomputed
    // against the parent: the local scale becomes 1 / 2 = 0.5 and the local yaw 45 - 90 = -45
    // degrees.
    child.SetParent(&parent);
    ExpectNear(child.Position(), {1, 2, 3});
    ExpectNear(child.EulerAngles(), {0, 45, 0}, 1e-3f);
    ExpectNear(child.LossyScale(), {1, 1, 1});
    EXPECT_EQ(parent.ChildCount(), 1);

    // Without a parent, local and world space are the same, so the local values must come back to
    // those set before the first move.
    child.SetParent(nullptr);
    ExpectNear(child.LocalPosition(), {1, 2, 3});
    ExpectNear(child.LocalEulerAngles(), {0, 45, 0}, 1e-3f);
}

TEST(Transform, ReparentingWithoutKeepingTakesLocalPose) {
    World world;
    Transform& parent = world.CreateGameObject("Parent").GetTransform();
    parent.LocalPosition({10, 0, 0});
    Transform& child = world.CreateGameObject("Child").GetTransform();
    child.LocalPosition({1, 0, 0});
    // Passing false keeps the local position of 1, which now counts from the parent at 10, so the
    // child jumps to 11 in the world.
    child.SetParent(&parent, false);
    ExpectNear(child.Position(), {11, 0, 0});
}

TEST(TransformDeathTest, RefusesToBecomeItsOwnDescendant) {
    World world;
    Transform& a = world.CreateGameObject("A").GetTransform();
    Transform& b = world.CreateGameObject("B", &a).GetTransform();
    b.SetParent(nullptr);
    b.SetParent(&a);
    // In a debug build the statement runs and dies in a child process, leaving this one untouched.
    // With NDEBUG it runs right here without dying, so the checks below also prove that a refused
    // call leaves the hierarchy as it was.
    EXPECT_DEBUG_DEATH(a.SetParent(&b), "own descendant");
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_TRUE(b.IsChildOf(a));
}

struct Mark final : Component {};

// Every change of children or components stamps its transform and everything above it, and nothing
// beside it: a canvas or an animator keeps what it found below itself while its own subtree stays.
TEST(Transform, HierarchyChangesStampTheirChainOnly) {
    // The world and both transforms come in as arguments because each case runs against a freshly
    // built tree; a lambda could not capture them when the table is made.
    struct Change {
        const char* name;
        std::function<void(World&, Transform& inside, Transform& outside)> make;
    };
    const std::vector<Change> changes = {
        {"child made", [](World& w, Transform& in, Transform&) { w.CreateGameObject("New", &in); }},
        {"component added", [](World&, Transform& in, Transform&) { in.GetGameObject().AddComponent<Mark>(); }},
        {"component destroyed",
         [](World& w, Transform& in, Transform&) {
             // The frame gives the destroy the chance to take effect before the stamps are read.
             w.Destroy(*in.Find("Kept")->GetGameObject().GetComponent<Mark>());
             w.Frame(1.0f / 60.0f);
         }},
        {"object destroyed",
         [](World& w, Transform& in, Transform&) {
             w.Destroy(in.Find("Kept")->GetGameObject());
             w.Frame(1.0f / 60.0f);
         }},
        {"moved in", [](World&, Transform& in, Transform& out) { out.Find("Loose")->SetParent(&in); }},
        {"moved out", [](World&, Transform& in, Transform& out) { in.Find("Kept")->SetParent(&out); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        World world;
        // The tree is Root > Canvas > (Group > Kept, Sibling) and Root > Outside > Loose. Group is
        // where the changes happen, Canvas and Root lie above it, and Sibling lies beside it.
        Transform& root = world.CreateGameObject("Root").GetTransform();
        Transform& canvas = world.CreateGameObject("Canvas", &root).GetTransform();
        Transform& inside = world.CreateGameObject("Group", &canvas).GetTransform();
        world.CreateGameObject("Kept", &inside).AddComponent<Mark>();
        Transform& sibling = world.CreateGameObject("Sibling", &canvas).GetTransform();
        Transform& outside = world.CreateGameObject("Outside", &root).GetTransform();
        world.CreateGameObject("Loose", &outside);
        // Lets the world settle after the setup, so that the values noted next are a baseline and
        // what differs later comes from the change alone.
        world.Frame(1.0f / 60.0f);
        const std::uint64_t canvasBefore = canvas.SubtreeChangedAt();
        const std::uint64_t siblingBefore = sibling.SubtreeChangedAt();
        const std::uint64_t versionBefore = world.HierarchyVersion();

        change.make(world, inside, outside);
        EXPECT_GT(world.HierarchyVersion(), versionBefore);
        EXPECT_EQ(inside.SubtreeChangedAt(), canvas.SubtreeChangedAt());
        EXPECT_GT(canvas.SubtreeChangedAt(), canvasBefore);
        // Not equality, because a move also changes Outside, whose chain meets this one only at
        // the root. The root may therefore carry a later stamp than the canvas.
        EXPECT_GE(root.SubtreeChangedAt(), canvas.SubtreeChangedAt());
        EXPECT_EQ(sibling.SubtreeChangedAt(), siblingBefore);
    }
}

TEST(Transform, ChildrenKeepOrderAndPathsResolve) {
    World world;
    GameObject& root = world.CreateGameObject("Runner");
    GameObject& stack = world.CreateGameObject("Stack", &root.GetTransform());
    world.CreateGameObject("Slot0", &stack.GetTransform());
    GameObject& slot1 = world.CreateGameObject("Slot1", &stack.GetTransform());
    EXPECT_EQ(slot1.GetTransform().GetSiblingIndex(), 1);
    EXPECT_EQ(slot1.Path(), "Runner/Stack/Slot1");
    EXPECT_EQ(world.FindByPath("Runner/Stack/Slot1"), &slot1);
    // Transform::Find starts below the transform it is called on, so the path leaves out "Runner",
    // whereas FindByPath starts with the name of the top object.
    EXPECT_EQ(root.GetTransform().Find("Stack/Slot1"), &slot1.GetTransform());
    EXPECT_EQ(world.FindByPath("Runner/Nope"), nullptr);
}

struct EulerCase {
    Vector3 input;
    Vector3 readBack;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReadsBackInZeroTo360) {
    // A quaternion stores an orientation and not the number of turns, so angles come back within
    // one turn: -10 reads as 350, 370 as 10 and -20 as 340.
    Quaternion q = Quaternion::Euler(GetParam().input);
    ExpectNear(q.EulerAngles(), GetParam().readBack, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{0, 90, 0}, {0, 90, 0}},
                                           EulerCase{{0, -90, 0}, {0, 270, 0}},
                                           EulerCase{{30, 45, 60}, {30, 45, 60}},
                                           EulerCase{{-10, 370, -20}, {350, 10, 340}},
                                           EulerCase{{0, 0, 180}, {0, 0, 180}}));

TEST(Euler, AppliesZThenXThenY) {
    // A vector on X turned 90 about Z points up; turning 90 about Y afterwards leaves it up.
    Quaternion q = Quaternion::Euler({0, 90, 90});
    // Tells the orders apart: with Y first, the vector would move onto the Z axis, where the turn
    // about Z could no longer lift it.
    ExpectNear(q * Vector3{1, 0, 0}, {0, 1, 0});
    // About X then Y: the forward axis tilted down by X=90 stays down whatever Y does.
    ExpectNear(Quaternion::Euler({90, 45, 0}) * Vector3{0, 0, 1}, {0, -1, 0});
}

}  // namespace
}  // namespace engine
