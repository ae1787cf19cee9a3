// The shooting game of the player: hold to fill, release to judge, throw and fetch on animation events,
// the final throw, and the end of the phase when the rack runs out.
#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/runner/forwards_movement.h"
#include "shoot_scene.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Ortelune::TouchType;
using shoot_test::EventLog;
using shoot_test::SceneOptions;
using shoot_test::ShootWorld;

bool OnSegment(Vector3 p, float xMin, float xMax) {
    return p.x >= xMin - 1e-4f && p.x <= xMax + 1e-4f && std::fabs(p.y - shoot_test::kLandY) < 1e-4f &&
           std::fabs(p.z - shoot_test::kLandZ) < 1e-4f;
}

struct ReleaseCase {
    const char* fingers;  // 'G' a release on the target, 'B' one beside it; all before the same throw
    int streak;           // successes in a row afterwards
    bool trail;
    bool intoBasket;
};

TEST_F(ShootWorld, StreakLightsTheFireTrailFromTheFourthSuccessAndTheReleaseOfEachBallChoosesTheSegment) {
    SceneOptions options;
    options.rackCount = 9;
    Load(options);
    EnterBasketArea();
    // A second release before the throw finds the hand already emptied: it is not judged.
    const ReleaseCase releases[] = {
        {"G", 1, false, true}, {"G", 2, false, true}, {"G", 3, false, true}, {"G", 4, true, true},
        {"G", 5, true, true},  {"B", 0, false, false}, {"G", 1, false, true}, {"GB", 2, false, true},
        {"BG", 0, false, false},
    };
    EventLog log;
    std::vector<GameObject*> shots;
    std::map<GameObject*, std::size_t> flying;  // each ball in the air, by the throw it belongs to
    std::map<std::size_t, Vector3> landedAt;    // where physics took each throw's ball
    auto watchLandings = [&](float seconds) {
        for (int frame = static_cast<int>(seconds * 60 + 0.5f); frame > 0; --frame) {
            Frame();
            for (auto it = flying.begin(); it != flying.end();) {
                if (it->first->GetComponent<engine::Rigidbody>()->IsKinematic()) {
                    ++it;
                    continue;
                }
                landedAt[it->second] = it->first->GetTransform().Position();
                it = flying.erase(it);
            }
        }
    };
    for (const ReleaseCase& r : releases) {
        for (const char* f = r.fingers; *f; ++f) Release(*f == 'G');
        EXPECT_EQ(Player().SuccessfulRate(), r.streak) << r.fingers;
        const std::vector<GameObject*> before = FlyingShots();
        AnimationEvent("ShootTheBall");
        std::vector<GameObject*> thrown;
        for (GameObject* ball : FlyingShots())
            if (std::find(before.begin(), before.end(), ball) == before.end()) thrown.push_back(ball);
        ASSERT_EQ(thrown.size(), 1u) << "one new ball per throw event";
        GameObject* shot = thrown.front();
        flying[shot] = shots.size();
        shots.push_back(shot);
        EXPECT_EQ(shot->GetTransform().Position(), Object("Runner/Player/HandBall").GetTransform().Position());
        EXPECT_EQ(shot->GetTransform().Find("Trail")->GetGameObject().ActiveSelf(), r.trail) << shots.size();
        EXPECT_FALSE(Get<engine::MeshRenderer>("Runner/Player/HandBall").Enabled());
        EXPECT_FALSE(Player().HaveIdleBall());
        FetchNextBall();
        watchLandings(0.55f);
    }
    // Each judged release wrote its judgement and the streak it left.
    std::vector<std::string> expected;
    int streak = 0;
    for (const ReleaseCase& r : releases) {
        streak = r.fingers[0] == 'G' ? streak + 1 : 0;
        expected.push_back(std::string("shot ") + (r.fingers[0] == 'G' ? "true " : "false ") + std::to_string(streak));
    }
    EXPECT_EQ(log.Take({"shot"}), expected);

    // Every ball comes down on the segment its release chose, where physics takes it.
    watchLandings(1.5f);
    ASSERT_EQ(landedAt.size(), std::size(releases));
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const Vector3 at = landedAt[i];
        if (releases[i].intoBasket)
            EXPECT_TRUE(OnSegment(at, shoot_test::kSuccessXMin, shoot_test::kSuccessXMax)) << i << " " << at.x;
        else
            EXPECT_TRUE(OnSegment(at, shoot_test::kFailXMin, shoot_test::kFailXMax)) << i << " " << at.x;
    }
}

// The hand holds one ball at a time: a release with the hand empty (after a throw, before the next
// ball has landed in it) is not judged and throws nothing, and a throw event that no release asked for
// throws nothing either. Holding meanwhile fills the bar, and an early release leaves it to be held on.
TEST_F(ShootWorld, AnEmptyHandFillsTheBarButNeitherReleasesNorThrows) {
    Load();
    EnterBasketArea();
    EventLog log;
    AnimationEvent("ShootTheBall");  // no release yet
    EXPECT_TRUE(FlyingShots().empty());
    EXPECT_TRUE(Player().BallInHand());

    Release(true);
    AnimationEvent("ShootTheBall");
    ASSERT_EQ(FlyingShots().size(), 1u);
    EXPECT_EQ(log.Take({"shot", "anim_trigger"}),
              (std::vector<std::string>{"shot true 1", "anim_trigger Player ShootAnimIn"}));
    EXPECT_FALSE(Player().BallInHand());

    Touch(TouchType::PressDown);
    Touch(TouchType::HoldPressDown);
    EXPECT_GT(Fill().FillAmount(), 0) << "the next hold may start before the ball is back";
    const float held = Fill().FillAmount();
    Touch(TouchType::PressUp);
    EXPECT_FLOAT_EQ(Fill().FillAmount(), held) << "a release with an empty hand leaves the bar to be held on";
    Release(true);
    AnimationEvent("ShootTheBall");
    EXPECT_EQ(FlyingShots().size(), 1u);
    EXPECT_TRUE(log.Take({"shot", "anim_trigger", "haptic"}).empty());

    FetchNextBall();  // on its way, not yet in the hand
    Release(true);
    EXPECT_TRUE(log.Take({"shot"}).empty());
    RunSeconds(0.55f);
    EXPECT_TRUE(Player().BallInHand());
    Release(true);
    AnimationEvent("ShootTheBall");
    EXPECT_EQ(FlyingShots().size(), 2u);
    EXPECT_EQ(log.Take({"shot"}), (std::vector<std::string>{"shot true 2"}));
}

struct FillCase {
    const char* name;
    bool playing;
    bool inBasketArea;
    std::vector<TouchType> touches;
    int frameShares;  // fill in frames' worth of FillBarUpSpeed
};

class ShootFill : public ShootWorld, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ShootFill, EachPressOrHoldEventAddsOneFrameShareOnlyInThePhaseOfAPlayedLevel) {
    const FillCase& c = GetParam();
    Load();
    if (c.playing) GameManager::Instance->StartGame();
    if (c.inBasketArea) Player().IsBasketStateStarted(true);
    EventLog log;
    for (TouchType touch : c.touches) Touch(touch);
    const float share = (1.0f / 60.0f) * Player().Properties().FillBarUpSpeed;
    EXPECT_NEAR(Fill().FillAmount(), share * static_cast<float>(c.frameShares), 1e-6f);
    // Outside the phase or the played level a release is not judged either.
    Touch(TouchType::PressUp);
    const bool judged = c.playing && c.inBasketArea;
    EXPECT_EQ(log.Take({"shot", "haptic"}).size(), judged ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, ShootFill,
    ::testing::Values(FillCase{"PressOnly", true, true, {TouchType::PressDown}, 1},
                      FillCase{"FirstFrameOfAPress", true, true, {TouchType::PressDown, TouchType::HoldPressDown}, 2},
                      FillCase{"Holding", true, true,
                               {TouchType::PressDown, TouchType::HoldPressDown, TouchType::HoldPressDown,
                                TouchType::HoldPressDown, TouchType::None},
                               4},
                      FillCase{"BeforeTheBasket", true, false, {TouchType::PressDown, TouchType::HoldPressDown}, 0},
                      FillCase{"LevelNotStarted", false, true, {TouchType::PressDown, TouchType::HoldPressDown}, 0}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST_F(ShootWorld, ReleaseFiresTheThrowAnimationAndALightPulse) {
    Load();
    EnterBasketArea();
    EventLog log;
    Release(true);
    EXPECT_EQ(log.Take({"anim_trigger", "haptic", "shot"}),
              (std::vector<std::string>{"shot true 1", "anim_trigger Player ShootAnimIn", "haptic LightImpact"}));
    EXPECT_TRUE(Player().HaveSuccessfulShoot());
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0) << "the bar empties for the next shot";
}

TEST_F(ShootWorld, FirstIdleFetchIsSkippedThenEachFetchFliesTheLastRackBallIntoTheHand) {
    Load();
    EnterBasketArea();
    GameObject& lastRackBall = Object("Rack/Place2/RackBall");
    Release(true);
    AnimationEvent("ShootTheBall");
    ASSERT_FALSE(Player().HaveIdleBall());

    AnimationEvent("TakeTheBallForIdle");  // the first one of the phase, with an empty hand
    EXPECT_FALSE(Player().HaveIdleBall());
    EXPECT_EQ(lastRackBall.GetTransform().Parent(), &Object("Rack/Place2").GetTransform());

    AnimationEvent("TakeTheBallForIdle");
    EXPECT_TRUE(Player().HaveIdleBall());
    EXPECT_EQ(lastRackBall.GetTransform().Parent(), nullptr);
    EXPECT_FALSE(Get<engine::MeshRenderer>("Runner/Player/HandBall").Enabled());
    AnimationEvent("TakeTheBallForIdle");  // a ball is on its way: nothing more leaves the rack
    EXPECT_NE(Object("Rack/Place1/RackBall").GetTransform().Parent(), nullptr);

    RunSeconds(0.25f);
    EXPECT_GT((lastRackBall.GetTransform().Position() - Object("Rack/Place2").GetTransform().Position()).Magnitude(), 0.1f);
    RunSeconds(0.3f);
    // Arrived: it vanished into the rack pool and the hand shows a ball again.
    EXPECT_FALSE(lastRackBall.ActiveSelf());
    EXPECT_EQ(lastRackBall.GetTransform().Parent(), &Object("RackPool").GetTransform());
    EXPECT_EQ(BasketHolderBallPool::Instance->PooledObjects().back().Get(), &lastRackBall);
    EXPECT_TRUE(Get<engine::MeshRenderer>("Runner/Player/HandBall").Enabled());
}

TEST_F(ShootWorld, RackRunningOutEndsThePhaseAndTheRunResumes) {
    SceneOptions options;
    options.rackCount = 0;
    Load(options);
    EnterBasketArea();
    ASSERT_FALSE(ForwardsMovement::Instance->CanMove());
    Release(true);
    AnimationEvent("ShootTheBall");
    AnimationEvent("TakeTheBallForIdle");  // skipped
    ASSERT_EQ(Player().SuccessfulRate(), 1);

    EventLog log;
    AnimationEvent("TakeTheBallForIdle");
    EXPECT_EQ(log.Take({"ui_trigger", "anim_trigger"}),
              (std::vector<std::string>{"ui_trigger FillBarOut", "anim_trigger Player RunAnimIn"}));
    EXPECT_TRUE(Player().HaveIdleBall());
    EXPECT_FALSE(Player().IsBasketStateStarted());
    EXPECT_EQ(Player().SuccessfulRate(), 0);
    EXPECT_TRUE(ForwardsMovement::Instance->CanMove());
    EXPECT_TRUE(Get<engine::MeshRenderer>("Runner/Player/HandBall").Enabled());
    for (int place = 0; place < options.rackPlaces; ++place)
        EXPECT_NE(Object("Rack/Place" + std::to_string(place) + "/RackBall").GetTransform().Parent(), nullptr);

    // After the phase the finger does nothing here.
    Touch(TouchType::PressDown);
    Touch(TouchType::HoldPressDown);
    Touch(TouchType::PressUp);
    AnimationEvent("TakeTheBallForIdle");
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0);
    EXPECT_TRUE(log.Take({"shot", "ui_trigger", "anim_trigger"}).empty());
}

TEST_F(ShootWorld, FinalThrowDropsABallWithItsTrailAndWinsOnlyWhilePlaying) {
    Load();
    GameManager::Instance->StartGame();
    EventLog log;
    AnimationEvent("FinishShootAnimDone");
    ASSERT_EQ(FlyingShots().size(), 1u);
    GameObject& ball = *FlyingShots().front();
    EXPECT_FALSE(Get<engine::MeshRenderer>("Runner/Player/HandBall").Enabled());
    EXPECT_EQ(ball.GetTransform().Position(), Object("Runner/Player/HandBall").GetTransform().Position());
    const engine::Rigidbody& body = *ball.GetComponent<engine::Rigidbody>();
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_EQ(body.Velocity(), BasketBallEndGame::kDropImpulse);  // mass 1
    EXPECT_TRUE(ball.GetTransform().Find("Trail")->GetGameObject().ActiveSelf());
    EXPECT_EQ(GameManager::Instance->GameState(), GameState::Won);

    AnimationEvent("FinishShootAnimDone");  // the level is over: a ball still drops, the outcome stays
    EXPECT_EQ(FlyingShots().size(), 2u);
    EXPECT_EQ(GameManager::Instance->GameState(), GameState::Won);
    EXPECT_EQ(log.Take({"game_state"}), (std::vector<std::string>{"game_state"}));
}

TEST_F(ShootWorld, RunEventsSetOnlyTheRunFlagAndUnknownEventsAreNotTaken) {
    Load();
    GameManager::Instance->StartGame();
    ForwardsMovement& run = *ForwardsMovement::Instance;
    EventLog log;
    AnimationEvent("SetMoveFalse");
    EXPECT_FALSE(run.CanMove());
    const float z = Object("Runner").GetTransform().Position().z;
    RunSeconds(0.2f);
    EXPECT_EQ(Object("Runner").GetTransform().Position().z, z);
    AnimationEvent("SetMoveTrue");
    EXPECT_TRUE(run.CanMove());
    RunSeconds(0.2f);
    EXPECT_GT(Object("Runner").GetTransform().Position().z, z);
    EXPECT_TRUE(log.Take({"anim_trigger"}).empty());
    AnimationEvent("Jump");  // no finale in this scene: nothing to forward to
    EXPECT_FALSE(Get<AnimationEventHandler>("Runner/Player").OnAnimationEvent("Footstep"));
}

}  // namespace
