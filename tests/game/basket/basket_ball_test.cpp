// The basket and its flying balls: landing segments, the shake, a shot ball's flight, drop and shrink
// back into its pool, the pool itself, the area in front of the basket and the score volume.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fx/fx.h"
#include "engine/physics/physics.h"
#include "game/basket/basket_end_game.h"
#include "game/basket/succes_particle_handler.h"
#include "game/runner/forwards_movement.h"
#include "game/util/dorrans_math.h"
#include "shoot_scene.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using shoot_test::EventLog;
using shoot_test::SceneOptions;
using shoot_test::ShootWorld;

class BasketBalls : public ShootWorld {
protected:
    BasketEndGame& Basket() const { return Get<BasketEndGame>("Basket"); }

    // A ball from the pool, placed and activated as a thrower does, flying an arc to `target`.
    GameObject& Throw(Vector3 from, Vector3 target) {
        // The order matters: activation resets the ball's scale, clock, body and trail, so the
        // ball is placed, then activated, and only then sent on its flight.
        GameObject* ball = ShotPool().TakeObject();
        EXPECT_NE(ball, nullptr);
        ball->GetTransform().Position(from);
        ball->SetActive(true);
        Ortelune::DorransMath::ParabolaPoints(from, target, 5, 100, _arc);
        ball->GetComponent<BasketBallEndGame>()->MoveToTargetPos(_arc, Basket());
        return *ball;
    }
    // Looks for this very object by address among the pool's idle balls; a ball that has been
    // taken out is no longer listed there.
    bool Idle(const GameObject& ball) const {
        for (const auto& idle : ShotPool().PooledObjects())
            if (idle == &ball) return true;
        return false;
    }

    // Holds the points of the latest arc and is filled anew for each throw.
    std::vector<Vector3> _arc;
};

TEST_F(BasketBalls, LandingPointsLieOnTheirSegmentAndASinglePointSegmentGivesThatPoint) {
    Load();
    // The landing points vary from call to call, so many are drawn. Successful ones must lie
    // between x = -1 and 1 and failed ones between 6 and 8, all at y = 3 and z = 40.
    for (int i = 0; i < 200; ++i) {
        const Vector3 good = Basket().SuccessfulBallPosition();
        const Vector3 bad = Basket().FailBallPosition();
        EXPECT_TRUE(good.x >= -1 && good.x <= 1 && good.y == 3 && good.z == 40) << good.x;
        EXPECT_TRUE(bad.x >= 6 && bad.x <= 8 && bad.y == 3 && bad.z == 40) << bad.x;
    }
    // Puts one end of the successful segment on top of the other. With no length left, every draw
    // must give exactly that point.
    Object("Basket/S1").GetTransform().Position({-1, 3, 40});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Basket().SuccessfulBallPosition(), (Vector3{-1, 3, 40}));
}

TEST_F(BasketBalls, PoolHandsOutInactiveBallsWithoutParentAndCopiesTheTemplateOnlyWhenEmpty) {
    SceneOptions options;
    options.shotSpares = 2;
    Load(options);
    GameObject* spare0 = &Object("ShotPool/Spare0");
    GameObject* spare1 = &Object("ShotPool/Spare1");
    // The spares come out in their order under the pool, and the template is not copied while one
    // is left.
    for (GameObject* expected : {spare0, spare1}) {
        GameObject* ball = ShotPool().TakeObject();
        EXPECT_EQ(ball, expected);
        EXPECT_FALSE(ball->ActiveSelf());
        EXPECT_EQ(ball->GetTransform().Parent(), nullptr);
    }
    EXPECT_EQ(ShotCopies(), 0);
    // The third take finds the pool empty, so this ball is a copy of the template, handed out in
    // the same state as a spare.
    GameObject* copy = ShotPool().TakeObject();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ShotCopies(), 1);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetTransform().Parent(), nullptr);

    // Back in: inactive under the pool at its origin; a second return is ignored.
    copy->SetActive(true);
    ShotPool().AddObject(*copy);
    // If the second return were listed as well, the pool could later hand the same ball to two
    // throwers.
    ShotPool().AddObject(*copy);
    EXPECT_EQ(ShotPool().PooledObjects().size(), 1u);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetTransform().Parent(), &Object("ShotPool").GetTransform());
    EXPECT_EQ(copy->GetTransform().Position(), Object("ShotPool").GetTransform().Position());
    // The returned copy is used again instead of a new one being made, so the number of copies
    // stays at 1.
    EXPECT_EQ(ShotPool().TakeObject(), copy);
    EXPECT_EQ(ShotCopies(), 1);
}

TEST_F(BasketBalls, ShotFliesItsArcThenDropsWithTheFixedPushShakesTheBasketAndShrinksIntoThePoolAtThreeSeconds) {
    Load();
    const Vector3 target{0, 3, 40};
    GameObject& ball = Throw({0, 2, 1}, target);
    const engine::Rigidbody& body = *ball.GetComponent<engine::Rigidbody>();
    EXPECT_EQ(ball.GetTransform().LocalScale(), Vector3::One());

    // Half a second is 30 frames. The straight line from y = 2 to y = 3 never rises above 3, so a
    // height over 4 can only come from the arc.
    RunSeconds(0.5f);
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_GT(ball.GetTransform().Position().y, 4) << "above the straight line, on the arc";
    // Counts on from the 30 frames already run. The limit of 90 ends the loop if the ball never
    // lands; the expected landing is near frame 60, one second after the throw.
    int frames = 30;
    while (body.IsKinematic() && frames < 90) Frame(), ++frames;
    ASSERT_FALSE(body.IsKinematic());
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_EQ(ball.GetTransform().Position(), target);
    EXPECT_EQ(body.Velocity(), BasketBallEndGame::kDropImpulse);  // at rest, then the push on a mass of 1
    EXPECT_FALSE(ball.GetTransform().Find("Trail")->GetGameObject().ActiveSelf());

    // The arrival shakes the body and tips the net forward and back.
    const engine::Transform& net = Object("Basket/Net").GetTransform();
    RunSeconds(0.1f);
    EXPECT_NE(Object("Basket/Body").GetTransform().LocalRotation(), Quaternion::Identity());
    EXPECT_GT(net.EulerAngles().x, 0.5f);
    RunSeconds(0.4f);
    // The shake has to end exactly where it began, or repeated shots would leave the basket
    // crooked. The net is compared by the size of w, because a quaternion and its negative are the
    // same rotation.
    EXPECT_EQ(Object("Basket/Body").GetTransform().LocalRotation(), Quaternion::Identity());
    EXPECT_NEAR(std::fabs(net.Rotation().w), 1, 1e-6f) << "back upright";

    // Three seconds after activation, flight included, it shrinks for half a second into the pool.
    RunSeconds(1.4f);
    EXPECT_FALSE(ball.GetComponent<BasketBallEndGame>()->MoveToPool());
    RunSeconds(0.15f);
    EXPECT_TRUE(ball.GetComponent<BasketBallEndGame>()->MoveToPool());
    EXPECT_LT(ball.GetTransform().LocalScale().x, 1);
    EXPECT_TRUE(ball.ActiveSelf());
    // The shrinking that began at 3 s is over at 3.5 s, and this runs to about 3.55 s.
    RunSeconds(0.5f);
    EXPECT_FALSE(ball.ActiveSelf());
    EXPECT_TRUE(Idle(ball));
    EXPECT_EQ(ball.GetTransform().Parent(), &Object("ShotPool").GetTransform());

    // Reused after a drop with its trail on: full size, a fresh clock, kinematic, at rest, no trail.
    EXPECT_EQ(ShotPool().TakeObject(), &ball);
    // The trail is switched on and the body made dynamic on purpose, so that activation has
    // something to reset.
    ball.GetComponent<BasketBallEndGame>()->SetFireTrailObject();
    engine::Rigidbody& reused = *ball.GetComponent<engine::Rigidbody>();
    reused.IsKinematic(false);
    ball.GetTransform().Position({0, 2, 1});
    // No frame runs between this and the checks below, so the whole reset has to happen during
    // activation itself.
    ball.SetActive(true);
    EXPECT_EQ(ball.GetTransform().LocalScale(), Vector3::One());
    EXPECT_EQ(ball.GetComponent<BasketBallEndGame>()->PoolTimer(), 0);
    EXPECT_TRUE(reused.IsKinematic());
    EXPECT_EQ(reused.Velocity(), Vector3::Zero());
    EXPECT_EQ(reused.AngularVelocity(), Vector3::Zero());
    EXPECT_FALSE(ball.GetTransform().Find("Trail")->GetGameObject().ActiveSelf());
    // Started after activation, as in Throw. If the body had stayed dynamic from the earlier drop,
    // physics would pull the ball off this arc.
    Ortelune::DorransMath::ParabolaPoints(ball.GetTransform().Position(), target, 5, 100, _arc);
    ball.GetComponent<BasketBallEndGame>()->MoveToTargetPos(_arc, Basket());
    RunSeconds(0.5f);
    EXPECT_TRUE(reused.IsKinematic()) << "its flight carries it, not physics";
    EXPECT_GT(ball.GetTransform().Position().y, 4) << "on the arc";
}

TEST_F(BasketBalls, FlightLongerThanThreeSecondsShrinksAwayBeforeItArrives) {
    SceneOptions options;
    // Equal limits fix the flight at 4 s, so the 3 s clock runs out first.
    options.flightMin = options.flightMax = 4;
    Load(options);
    GameObject& ball = Throw({0, 2, 1}, {0, 3, 40});
    RunSeconds(3.1f);
    EXPECT_TRUE(ball.GetComponent<BasketBallEndGame>()->MoveToPool());
    EXPECT_TRUE(ball.GetComponent<engine::Rigidbody>()->IsKinematic()) << "still flying";
    RunSeconds(0.5f);
    EXPECT_TRUE(Idle(ball));
    // Runs on to about 4.6 s, past the moment the flight would have ended. A flight still running
    // on the pooled ball would reach the basket here and tip the net.
    RunSeconds(1);
    EXPECT_FALSE(ball.ActiveSelf());
    EXPECT_EQ(Object("Basket/Net").GetTransform().Rotation(), Quaternion::Identity()) << "it never arrived";
}

TEST_F(BasketBalls, RepeatedShotsReuseTheirBallsSoCopiesStayAtTheMostInTheAirAtOnce) {
    SceneOptions options;
    // Enough for the twenty throws below, one each second.
    options.rackCount = 20;
    Load(options);
    EnterBasketArea();
    std::size_t mostInTheAir = 0;
    for (int second = 0; second < 20; ++second) {
        // Passes false at seconds 0, 3, 6 and so on and true otherwise, so both kinds of shot
        // share the pool.
        Release(second % 3 != 0);
        AnimationEvent("ShootTheBall");
        FetchNextBall();
        for (int frame = 0; frame < 60; ++frame) {
            Frame();
            // Sampled after every frame, because the peak lasts only from a throw until the oldest
            // ball is back.
            mostInTheAir = std::max(mostInTheAir, FlyingShots().size());
        }
    }
    // One throw a second, each back in the pool 3.5 s after it left.
    EXPECT_EQ(mostInTheAir, 4u);
    EXPECT_EQ(ShotCopies(), 4);
}

// One level to enter the area with, and the log lines expected from that entry.
struct AreaCase {
    int lastLevel;
    // Compared as a whole list, so order and number of the lines count too, and the player's
    // animation trigger is among them.
    std::vector<std::string> hud;
};

class BasketArea : public ShootWorld, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(BasketArea, RunnerEnteringStopsTheRunShowsTheBarAndHandsOverBasketAndRack) {
    const AreaCase& c = GetParam();
    Load();
    SaveManager::Instance->GameSaveState.LastLevel(c.lastLevel);
    GameManager::Instance->StartGame();
    // Starts the bar partly full, so that the reset to 0 on entering can be seen.
    Fill().FillAmount(0.7f);
    EventLog log;
    // Here the runner reaches the area by moving through the world, not by a direct call. The loop
    // gives up after 120 frames, and the assertion below tells arrival from timeout.
    for (int frame = 0; frame < 120 && ForwardsMovement::Instance->CanMove(); ++frame) Frame();
    ASSERT_FALSE(ForwardsMovement::Instance->CanMove()) << "the runner never reached the area";
    EXPECT_EQ(log.Take({"ui_trigger", "tutorial_text", "anim_trigger"}), c.hud);
    EXPECT_TRUE(Player().IsBasketStateStarted());
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0) << "a new target and an empty bar";
    // Remembered to show that the runner really stands still for the next half second, not merely
    // that CanMove is false.
    const float z = Object("Runner").GetTransform().Position().z;
    RunSeconds(0.5f);
    EXPECT_EQ(Object("Runner").GetTransform().Position().z, z);

    // The rack handed over is the one the next fetch takes from; the basket the one the shot flies to.
    GameObject& lastRackBall = Object("Rack/Place2/RackBall");
    Release(true);
    AnimationEvent("ShootTheBall");
    // The last ball of the rack has left its place once both fetches are through; losing its
    // parent shows that this rack was the one handed over.
    AnimationEvent("TakeTheBallForIdle");
    AnimationEvent("TakeTheBallForIdle");
    EXPECT_EQ(lastRackBall.GetTransform().Parent(), nullptr);
    // Long enough for the flight of about a second and short enough that the ball is still out of
    // the pool. It has already begun to drop, hence the wide tolerance on z.
    RunSeconds(1.1f);
    ASSERT_EQ(FlyingShots().size(), 1u);
    const Vector3 landed = FlyingShots().front()->GetTransform().Position();
    EXPECT_NEAR(landed.z, 40, 3);

    // A second entry runs every step again.
    log.Take({});
    // Called directly, since the runner already stands in the area and would not enter it again by
    // itself.
    Get<BasketAreaTrigger>("Area").OnTriggerEnter(Get<engine::SphereCollider>("Runner"));
    EXPECT_EQ(log.Take({"ui_trigger", "tutorial_text", "anim_trigger"}), c.hud);
}

// Only level 1 brings in the tutorial and its text, between the idle animation and the bar. Levels
// 2 and 7 go straight to the bar. The last argument names each case by its level, as in
// LastLevel7.
INSTANTIATE_TEST_SUITE_P(
    Levels, BasketArea,
    ::testing::Values(AreaCase{1, {"anim_trigger Player IdleAnim", "ui_trigger Tutorial_IN", "tutorial_text Hold to Shoot",
                                   "ui_trigger FillBarIn"}},
                      AreaCase{2, {"anim_trigger Player IdleAnim", "ui_trigger FillBarIn"}},
                      AreaCase{7, {"anim_trigger Player IdleAnim", "ui_trigger FillBarIn"}}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return "LastLevel" + std::to_string(info.param.lastLevel); });

TEST_F(ShootWorld, BasketAreaIgnoresEverythingButThePlayer) {
    Load();
    GameManager::Instance->StartGame();
    GameObject& ball = Object("ShotTemplate");
    EventLog log;
    // Hands over a ball's collider directly. The run must go on, the basket state must not start,
    // and nothing may reach the log.
    Get<BasketAreaTrigger>("Area").OnTriggerEnter(*ball.GetComponent<engine::SphereCollider>());
    EXPECT_TRUE(ForwardsMovement::Instance->CanMove());
    EXPECT_FALSE(Player().IsBasketStateStarted());
    EXPECT_TRUE(log.Take({"ui_trigger", "anim_trigger"}).empty());
}

TEST_F(ShootWorld, ScoreVolumePlaysItsEffectAndAPulseForEveryBallEntry) {
    Load();
    SuccesParticleHandler& score = Get<SuccesParticleHandler>("Score");
    const engine::ParticleSystem& effect = Get<engine::ParticleSystem>("Score");
    engine::SphereCollider& runner = Get<engine::SphereCollider>("Runner");
    engine::SphereCollider& ball = Get<engine::SphereCollider>("ShotTemplate");
    EventLog log;
    // The runner goes first, while the effect has not yet played; after a ball's entry a wrong
    // reaction to the runner would not show in IsPlaying.
    score.OnTriggerEnter(runner);
    EXPECT_FALSE(effect.IsPlaying());
    score.OnTriggerEnter(ball);
    EXPECT_TRUE(effect.IsPlaying());
    // The effect is still playing from the first ball, but the second entry must give its own
    // pulse all the same.
    score.OnTriggerEnter(ball);
    // Exactly two pulses for three calls, which also shows that the runner caused none.
    EXPECT_EQ(log.Take({"haptic"}), (std::vector<std::string>{"haptic MediumImpact", "haptic MediumImpact"}));
}

}  // namespace
