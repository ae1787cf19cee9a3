/*
 * Drops, throws and pushes rigid bodies and compares the outcome with physics worked out by hand.
 * The fixture gives each test a fresh world with a floor, and Ball adds a sphere collider and then
 * a body on the same object. Tests set velocity, force or flags, let Steps advance the world, then
 * read position, velocity or sleep state. The expected numbers rest on a step of 0.02 s, so 50
 * steps are one second; another step length would upset the step counts.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_scene.h"

namespace engine {
namespace {

using test_support::AddBox;
using test_support::AddSphere;
using test_support::Steps;

// A 40 x 40 floor whose top is y = 0.
class Bodies : public ::testing::Test {
protected:
    Bodies() {
        InstallPhysics(world);
        floor = &AddBox(world, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    }
    // `position` is the sphere's centre, so a ball of the default radius rests on the floor at y =
    // 0.5.
    Rigidbody& Ball(Vector3 position, float radius = 0.5f, float bounciness = 0) {
        SphereCollider& sphere = AddSphere(world, "Ball", position, radius);
        sphere.Bounciness(bounciness);
        return sphere.GetGameObject().AddComponent<Rigidbody>();
    }
    World world;
    BoxCollider* floor;
};

TEST_F(Bodies, ADroppedBallBouncesLowerEachTimeThenRestsOnTheFloor) {
    Rigidbody& ball = Ball({0, 3, 0}, 0.5f, 0.6f);
    Transform& t = ball.GetTransform();
    float lowest = 10, peak = 0;
    int bounces = 0;
    bool rising = false;
    for (int step = 0; step < 300; ++step) {
        // The velocity is read on both sides of the step, as a bounce shows only as a change from
        // falling to rising within one step.
        float before = ball.Velocity().y;
        Steps(world);
        lowest = std::min(lowest, t.Position().y);
        if (before < 0 && ball.Velocity().y > 0) ++bounces, rising = true;
        if (rising && ball.Velocity().y <= 0) {
            rising = false;
            if (bounces == 1) peak = t.Position().y;
        }
    }
    // From 2.5 above its resting height the ball meets the floor at 7 m/s and leaves at 0.6 of that,
    // which carries it 0.9 up.
    EXPECT_NEAR(peak, 0.5f + 0.9f, 0.12f);
    EXPECT_GE(bounces, 2);
    EXPECT_GT(lowest, 0.4f);  // never sinks far into the floor
    EXPECT_NEAR(t.Position().y, 0.5f, 0.01f);
    EXPECT_LT(ball.Velocity().Magnitude(), 0.01f);
    EXPECT_TRUE(ball.IsSleeping());
    EXPECT_NEAR(t.Position().x, 0, 1e-4f);
}

TEST_F(Bodies, WithoutBouncinessTheBallStopsAtTheFirstTouch) {
    Rigidbody& ball = Ball({0, 3, 0});
    Steps(world, 40);  // 0.8 s: it lands after about 0.71 s
    for (int step = 0; step < 60; ++step) {
        Steps(world);
        ASSERT_LT(ball.GetTransform().Position().y, 0.5f + 0.01f);
    }
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.01f);
}

TEST_F(Bodies, ABallSlidingOnTheFloorEndsUpRolling) {
    Rigidbody& ball = Ball({0, 0.5f, 0});
    ball.Velocity({0, 0, 5});
    Steps(world, 50);
    // Friction trades speed for spin until the contact point stops: a solid sphere keeps 5/7 of it.
    Vector3 v = ball.Velocity();
    Vector3 w = ball.AngularVelocity();
    EXPECT_NEAR(v.z, 5.0f * 5 / 7, 0.1f);
    EXPECT_NEAR(w.x * 0.5f, v.z, 0.02f);  // rolling: no slip where it touches the floor
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.01f);
    EXPECT_NE(ball.GetTransform().Rotation(), Quaternion::Identity());  // the ball itself turned
}

TEST_F(Bodies, ABallDroppedOntoTheEdgeOfARimGlancesOffToTheOutside) {
    AddSphere(world, "Rim", {0, 2, 0}, 0.1f).Bounciness(0.5f);
    // The radii add up to 0.6 and the ball's centre is 0.4 to the side, so the two touch when it
    // is sqrt(0.36 - 0.16) = 0.45 above the rim's centre. The contact normal then leans towards
    // +X, which turns part of the fall into sideways speed.
    Rigidbody& ball = Ball({0.4f, 4, 0}, 0.5f, 0.6f);
    Steps(world, 50);
    EXPECT_GT(ball.Velocity().x, 0.5f);
    EXPECT_GT(ball.GetTransform().Position().x, 0.9f);
    Steps(world, 150);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.01f);  // and rolls on along the floor
    EXPECT_GT(ball.GetTransform().Position().x, 2);
    EXPECT_LT(ball.GetTransform().Position().x, 20);
}

TEST_F(Bodies, AFastBallDoesNotPassThroughAThinWall) {
    AddBox(world, "Wall", {0, 1, 5}, {4, 4, 0.05f});
    Rigidbody& ball = Ball({0, 1, 0}, 0.25f);
    ball.UseGravity(false);
    // At 40 m/s a step covers 0.8, more than the 0.55 of wall thickness and ball diameter
    // together, so looking for overlap only where steps end could miss such a wall. Without the
    // wall, 25 steps would reach z = 20.
    ball.Velocity({0, 0, 40});
    Steps(world, 25);
    EXPECT_NEAR(ball.GetTransform().Position().z, 5 - 0.025f - 0.25f, 0.01f);
}

TEST_F(Bodies, TwoEqualBallsMeetingHeadOnElasticallySwapTheirSpeeds) {
    Rigidbody& a = Ball({0, 5, 0}, 0.5f, 1);
    Rigidbody& b = Ball({3, 5, 0}, 0.5f, 1);
    for (Rigidbody* body : {&a, &b}) body->UseGravity(false);
    // The gap between the surfaces is 2, so they meet after 1 s, or 50 steps, and the other 50
    // show that the swapped speeds last.
    a.Velocity({2, 0, 0});
    Steps(world, 100);
    EXPECT_NEAR(a.Velocity().x, 0, 0.05f);
    EXPECT_NEAR(b.Velocity().x, 2, 0.05f);
}

TEST_F(Bodies, ForcesChangeTheVelocityByTheirMode) {
    struct Case {
        ForceMode mode;
        bool afterStep;  // Force and Acceleration act over the next step
        Vector3 expected;
    };
    const Vector3 push{0, -25, 20};
    // The mass is 2. Impulse divides the push by it, giving (0, -12.5, 10); Force does so too but
    // acts over one 0.02 s step, giving (0, -0.25, 0.2). The other two modes leave the mass out.
    const Case cases[] = {
        {ForceMode::Impulse, false, push / 2},
        {ForceMode::VelocityChange, false, push},
        {ForceMode::Force, true, push * (0.02f / 2)},
        {ForceMode::Acceleration, true, push * 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody& body = Ball({0, 20, 0});
        body.UseGravity(false);
        body.Mass(2);
        body.AddForce(push, c.mode);
        if (c.afterStep) Steps(world);
        EXPECT_NEAR(body.Velocity().y, c.expected.y, 1e-4f);
        EXPECT_NEAR(body.Velocity().z, c.expected.z, 1e-4f);
        // The next case puts its ball in the same spot, so this one has to be out of the way
        // first.
        body.GetGameObject().SetActive(false);
    }
}

TEST_F(Bodies, AnImpulseIsTheDefaultAndAKinematicBodyIgnoresForcesAndGravity) {
    Rigidbody& body = Ball({0, 20, 0});
    body.IsKinematic(true);
    body.AddForce({0, 10, 0});
    Steps(world, 10);
    EXPECT_EQ(body.Velocity(), Vector3::Zero());
    EXPECT_EQ(body.GetTransform().Position(), Vector3(0, 20, 0));
    body.IsKinematic(false);
    body.AddForce({0, 10, 0});
    // Exactly 10, not 20: the push given while kinematic was dropped, not saved up. No step has
    // run since the second push, so the default mode acts at once.
    EXPECT_EQ(body.Velocity(), Vector3(0, 10, 0));
}

TEST_F(Bodies, GravityPullsAFreeBodyAt981) {
    Rigidbody& body = Ball({0, 20, 0});
    Steps(world, 50);
    EXPECT_NEAR(body.Velocity().y, -9.81f, 1e-3f);
    // Adding gravity to the velocity before moving, once a step, falls 5.003 in 50 steps against
    // the exact 4.905; the tolerance admits that difference of 0.098.
    EXPECT_NEAR(body.GetTransform().Position().y, 20 - 4.905f, 0.12f);
}

TEST_F(Bodies, ASleepingBallWakesAndFallsWhenItsFloorGoes) {
    Rigidbody& ball = Ball({0, 0.6f, 0});
    Steps(world, 60);
    ASSERT_TRUE(ball.IsSleeping());
    floor->Enabled(false);
    Steps(world, 10);  // the first step finds nothing under it
    EXPECT_FALSE(ball.IsSleeping());
    // Only 9 of the 10 steps add gravity, which makes about -1.77 m/s.
    EXPECT_NEAR(ball.Velocity().y, -9.81f * 9 * 0.02f, 0.01f);
}

TEST_F(Bodies, ASleepingBallWakesWhenHit) {
    Rigidbody& sleeper = Ball({0, 0.5f, 0});
    Steps(world, 40);
    ASSERT_TRUE(sleeper.IsSleeping());
    Rigidbody& striker = Ball({-2, 0.5f, 0}, 0.5f, 0.5f);
    striker.Velocity({4, 0, 0});
    Steps(world, 60);
    EXPECT_FALSE(sleeper.IsSleeping());
    EXPECT_GT(sleeper.Velocity().x, 1);
    EXPECT_GT(sleeper.GetTransform().Position().x, 0.5f);
}

TEST_F(Bodies, ASleepingBallWakesWhenMovedByCode) {
    Rigidbody& sleeper = Ball({0, 0.5f, 0});
    Steps(world, 40);
    ASSERT_TRUE(sleeper.IsSleeping());
    // The new place is still above the floor but has nothing right under it, so a ball left asleep
    // would hang at y = 3.
    sleeper.GetTransform().Position({10, 3, 10});
    Steps(world, 5);
    EXPECT_FALSE(sleeper.IsSleeping());
    EXPECT_LT(sleeper.GetTransform().Position().y, 3);
}

TEST_F(Bodies, ABoxBodyLandsFlatAndStays) {
    BoxCollider& crate = AddBox(world, "Crate", {0, 2, 0}, {1, 1, 1});
    Rigidbody& body = crate.GetGameObject().AddComponent<Rigidbody>();
    Steps(world, 150);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.01f);
    EXPECT_EQ(crate.GetTransform().Rotation(), Quaternion::Identity());
    EXPECT_LT(body.Velocity().Magnitude(), 0.01f);
}

TEST_F(Bodies, ABodyIsNotPushedByTheCollidersItCarries) {
    Rigidbody& ball = Ball({0, 20, 0});
    AddSphere(world, "Handle", {0.3f, 0, 0}, 0.5f, false, &ball.GetTransform());
    Steps(world, 10);
    EXPECT_NEAR(ball.Velocity().y, -9.81f * 0.2f, 1e-4f);
    // A contact with the handle, which sits to one side, would push the body along X, so x has to
    // stay exactly 0.
    EXPECT_EQ(ball.GetTransform().Position().x, 0);
}

TEST_F(Bodies, DeactivatingABodyClearsItsVelocity) {
    Rigidbody& body = Ball({0, 20, 0});
    Steps(world, 10);
    ASSERT_LT(body.Velocity().y, -1);
    body.GetGameObject().SetActive(false);
    body.GetGameObject().SetActive(true);
    EXPECT_EQ(body.Velocity(), Vector3::Zero());
}

TEST_F(Bodies, BodiesAndTriggersMeetAfterTheMove) {
    SphereCollider& zone = AddSphere(world, "Zone", {0, 5, 0}, 0.5f, true);
    auto& log = zone.GetGameObject().AddComponent<test_support::TriggerLog>();
    (void)log;
    test_support::TriggerJournal journal;
    Rigidbody& ball = Ball({0, 7, 0});
    int stepsToEnter = 0;
    while (journal.lines.empty() && stepsToEnter < 100) Steps(world), ++stepsToEnter;
    // The ball's bottom reaches y = 5.5 after falling 1 m: sqrt(2 / 9.81) s, about 23 steps.
    EXPECT_NEAR(stepsToEnter, 23, 1);
    EXPECT_EQ(journal.lines.front(), "Enter Zone<Ball");
    // The radii add up to 1, so overlap needs a centre below y = 6: the message comes in the very
    // step that moved the ball in, tested at its new position.
    EXPECT_LT(ball.GetTransform().Position().y, 6.0f);
}

}  // namespace
}  // namespace engine
