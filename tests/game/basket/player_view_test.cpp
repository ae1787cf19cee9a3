/*
 * Loads small JSON scenes into a real engine world and checks the basket player's view controller
 * and the spin of the ball in its hand. A helper builds the scene text, the fixture hands it to
 * the scene loader, and the tests then reach the controller through its static Instance and the
 * other objects by path. Tests of removal and spin also advance the world by a frame, since those
 * effects are checked after an update. Each test gets its own fixture and so its own world.
 */
#include "game/basket/player_view_controller.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/trace_capture.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/graphics/graphics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "game/basket/basket_components.h"
#include "game/basket/player_ball_on_hand.h"
#include "game/util/registered.h"
#include "tests/support/log_capture.h"

namespace {

// `name` carries the animator, the controller and the hand ball as a child.
std::string Player(const std::string& name, const std::string& handBall = "") {
    // `handBall` is pasted inside the PlayerBallOnHand object right after its type, so a non-empty
    // value must begin with a comma, as in `, "_rotationSpeed": 100`.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "Animator"},
        {"type": "PlayerViewController", "_propeties": {"PlayerAnimator": ")" + name +
           R"(", "PlayerBallMeshRenderer": ")" + name + R"(/HandBall"}}],
      "children": [{"name": "HandBall", "components": [{"type": "MeshRenderer"}, {"type": "PlayerBallOnHand")" +
           handBall + "}]}]}";
}

// Inside the tests the plain name PlayerView means this fixture, which is why the game's own type
// is written `::PlayerView`.
class PlayerView : public ::testing::Test {
protected:
    PlayerView() {
        engine::InstallEngine(_world);
        RegisterBasketComponents();
    }

    // `objects` is the inside of a JSON array, so several players are joined with commas. A failed
    // ASSERT here returns from Load only; the test body still goes on.
    void Load(const std::string& objects) {
        engine::SceneLoadResult loaded = engine::LoadSceneText(_world, "{\"objects\": [" + objects + "]}", "player.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
    }
    // The path must exist in the loaded scene, because the result is dereferenced at once.
    engine::GameObject& Object(std::string_view path) const { return *_world.FindByPath(path); }

    test_support::LogCapture _log;  // the animators have no controller and say so
    // Declared after the log, so it is destroyed first and the capture outlasts the world.
    engine::World _world;
};

TEST_F(PlayerView, SecondControllerRemovesItsOwnObjectAndTheFirstStays) {
    Load(Player("Player") + ", " + Player("Player2"));
    PlayerViewController* first = Object("Player").GetComponent<PlayerViewController>();
    EXPECT_EQ(PlayerViewController::Instance.Get(), first);
    _world.Frame(1.0f / 60.0f);
    EXPECT_EQ(_world.Find("Player2"), nullptr);
    EXPECT_EQ(PlayerViewController::Instance.Get(), first);
}

TEST_F(PlayerView, SceneValuesAndDefaults) {
    Load(Player("Player"));
    // The scene gives only the two references; the speed and threshold checked below are the
    // defaults.
    const PlayerViewData& data = PlayerViewController::Instance->Properties();
    EXPECT_EQ(data.PlayerAnimator.Get(), Object("Player").GetComponent<engine::Animator>());
    EXPECT_EQ(data.PlayerBallMeshRenderer.Get(), Object("Player/HandBall").GetComponent<engine::MeshRenderer>());
    EXPECT_FLOAT_EQ(data.FillBarUpSpeed, 0.5f);
    EXPECT_FLOAT_EQ(data.SuccesThreshold, 0.1f);
    EXPECT_TRUE(PlayerViewController::Instance->HaveIdleBall());
    EXPECT_EQ(PlayerViewController::Instance->SuccessfulRate(), 0);
}

// The layout's LevelTuning reaches the character through the flow's PlayerView (tests/game/flow
// covers that hand-over with a stand-in).
TEST_F(PlayerView, IsThePlayerTheFlowTunesAndTakesTheLayoutsReleaseWindow) {
    Load(Player("Player"));
    ::PlayerView* registered = Registered<::PlayerView>::Get();
    // The cast makes both sides the same pointer type, so this checks that the registered player
    // is this very controller.
    ASSERT_EQ(registered, static_cast<::PlayerView*>(PlayerViewController::Instance.Get()));
    registered->TuneShooting(3, 0.18f);
    const PlayerViewData& data = PlayerViewController::Instance->Properties();
    EXPECT_FLOAT_EQ(data.FillBarUpSpeed, 3);
    EXPECT_FLOAT_EQ(data.SuccesThreshold, 0.18f);
}

TEST_F(PlayerView, SetBallViewTogglesTheHandBallOnly) {
    Load(Player("Player"));
    PlayerViewController& player = *PlayerViewController::Instance;
    engine::MeshRenderer& ball = *Object("Player/HandBall").GetComponent<engine::MeshRenderer>();
    player.SetBallView(false);
    EXPECT_FALSE(ball.Enabled());
    // Still true with the renderer off: having an idle ball does not depend on the ball being
    // visible.
    EXPECT_TRUE(player.HaveIdleBall());
    player.SetBallView(true);
    EXPECT_TRUE(ball.Enabled());
    EXPECT_TRUE(player.HaveIdleBall());
}

TEST_F(PlayerView, TriggersGoToThePlayerAnimator) {
    Load(Player("Player"));
    test_support::TraceCapture capture;
    PlayerViewController::Instance->SetTrigger("ShootAnimIn");
    PlayerViewController::Instance->SetTrigger("IdleAnim");
    const std::string& trace = capture.text;
    EXPECT_NE(trace.find(R"("event":"anim_trigger","object":"Player","name":"ShootAnimIn"})"), std::string::npos) << trace;
    EXPECT_LT(trace.find("ShootAnimIn"), trace.find("IdleAnim"));
}

TEST_F(PlayerView, MissingAnimatorAndBallAreIgnored) {
    // With no animator, no hand ball and no properties, both references stay unset; the calls
    // below must simply return.
    Load(R"({"name": "Player", "components": [{"type": "PlayerViewController"}]})");
    PlayerViewController::Instance->SetTrigger("RunAnimIn");
    PlayerViewController::Instance->SetBallView(false);
    PlayerViewController::Instance->BasketHolder(nullptr);
    PlayerViewController::Instance->BasketEndGame(nullptr);
    PlayerViewController::Instance->IsBasketStateStarted(true);
    PlayerViewController::Instance->ResetStats();
    EXPECT_EQ(PlayerViewController::Instance->SuccessfulRate(), 0);
}

TEST_F(PlayerView, HandBallTurnsFiveDegreesPerStepAboutEachLocalAxis) {
    Load(Player("Player"));
    engine::Transform& ball = Object("Player/HandBall").GetTransform();
    // A tilted start matters: from identity, multiplying by the step on the left or on the right
    // would give the same result.
    const engine::Quaternion start = engine::Quaternion::Euler(10, 20, 30);
    ball.LocalRotation(start);
    const engine::Quaternion step = engine::Quaternion::Euler(5, 5, 5);

    engine::Quaternion expected = start;
    for (int i = 0; i < 3; ++i) {
        _world.Frame(engine::World::kFixedDeltaTime);  // one physics step
        // Multiplying on the right turns about the ball's own axes. Turns about different axes do
        // not commute, so the expected value is built up step by step instead of adding angles.
        expected = expected * step;
        const engine::Quaternion actual = ball.LocalRotation();
        // q and -q are the same turn.
        const float dot = std::fabs(actual.x * expected.x + actual.y * expected.y + actual.z * expected.z +
                                    actual.w * expected.w);
        // The dot product is the cosine of half the angle between the two turns, so 1e-6 allows
        // about 0.16 degrees.
        EXPECT_NEAR(dot, 1.0f, 1e-6f) << "step " << i;
    }
    // The parent's turn is not part of the spin.
    EXPECT_EQ(Object("Player").GetTransform().LocalRotation(), engine::Quaternion::Identity());
}

TEST_F(PlayerView, HandBallSpinFollowsItsSpeedAndTheStepLength) {
    Load(Player("Player", R"(, "_rotationSpeed": 100)"));
    engine::Transform& ball = Object("Player/HandBall").GetTransform();
    // One step from an unrotated ball, so the angles read back directly: 100 degrees per second
    // over 0.02 s gives 2 on each axis.
    _world.Frame(engine::World::kFixedDeltaTime);
    const engine::Vector3 euler = ball.LocalEulerAngles();
    EXPECT_NEAR(euler.x, 2, 1e-3f);
    EXPECT_NEAR(euler.y, 2, 1e-3f);
    EXPECT_NEAR(euler.z, 2, 1e-3f);
}

}  // namespace
