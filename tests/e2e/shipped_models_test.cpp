// The shipped scene's props against the models the renderer draws for them: which model each prop
// gets, their sizes against each other (measured from the parts the renderer draws), and the shooting
// phase's view on portrait screens.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/graphics.h"
#include "engine/physics/camera.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "game/art/court_models.h"
#include "game/art/game_models.h"
#include "game/art/net_sway.h"
#include "game/art/runner_figure.h"
#include "game/autoplay/autoplay.h"
#include "game/basket/basket_ball_end_game.h"
#include "game/basket/basket_camera_framing.h"
#include "game/basket/basket_holder_slot.h"
#include "game/basket/player_view_controller.h"
#include "game/game_components.h"
#include "tests/engine/store/store_fixture.h"
#include "tests/game/art/model_measure.h"

namespace {

using engine::MeshShape;
using engine::Vector3;

// Checks the scene in two ways: at rest and in play. The ShippedScene tests start the engine on
// the shipped files, run one frame, then look objects up by path and compare their mesh shapes,
// scales and positions level by level, from 1 to kLevels. ShootingView instead lets Autoplay drive
// a whole run on a given screen size and measures what the main camera sees in each settled frame
// of the shooting phase. Both take the hoop's dimensions from the parts built for its current
// scale, so a change to either the scene or the model shows up here.
constexpr int kLevels = 6;

class ShippedScene : public ::testing::Test {
protected:
    // Each test gets a runtime and data folder of its own. A failed ASSERT here keeps the test
    // body from running, so the tests may use runtime without checking it.
    void SetUp() override {
        engine::RuntimeOptions options;
        options.dataDir = dir.Path().string();
        options.screenSize = {540, 960};
        options.registerGame = [](engine::World&) { RegisterGameComponents(); };
        runtime = std::make_unique<engine::Runtime>(std::move(options));
        std::string error;
        ASSERT_TRUE(runtime->Start(error)) << error;
        ASSERT_TRUE(runtime->Step());
    }

    // A missing path is recorded as a failure but does not stop the test: the caller gets Runner
    // so that it still holds a valid reference. Runner must therefore exist in the scene, and
    // further mismatches after a "no <path>" message may only stem from this fallback.
    engine::GameObject& At(const std::string& path) {
        engine::GameObject* object = runtime->GetWorld().FindByPath(path);
        if (!object) ADD_FAILURE() << "no " << path;
        return object ? *object : *runtime->GetWorld().FindByPath("Runner");
    }
    // An object with no MeshRenderer reads as Box, the same answer as one drawn as a plain box.
    MeshShape ShapeAt(const std::string& path) {
        const auto* mesh = At(path).GetComponent<engine::MeshRenderer>();
        return mesh ? mesh->Shape() : MeshShape::Box;
    }
    // Levels count from 1: Level(2, "Band/Belt") gives "Levels/Level2/Band/Belt".
    static std::string Level(int i, const std::string& rest) { return "Levels/Level" + std::to_string(i) + "/" + rest; }

    // Declared before runtime, so it is destroyed after it: the folder outlives the engine that
    // was given its path.
    const test_support::TempDir dir;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(ShippedScene, EachPropIsDrawnWithItsModel) {
    EXPECT_EQ(ShapeAt("Runner/Character"), GameShape(GameModel::Character));
    EXPECT_EQ(ShapeAt("Runner/Character/HandBall"), GameShape(GameModel::HeldBall));
    for (int i = 1; i <= kLevels; ++i) {
        const struct {
            const char* path;
            MeshShape shape;
        } props[] = {{"Basket/Body/Rim", GameShape(GameModel::Hoop)},         {"Basket/Body/Net", GameShape(GameModel::Net)},
                     {"Basket/Body/Board", GameShape(GameModel::Backboard)},  {"Basket/Pole", GameShape(GameModel::BasketPole)},
                     {"Machine/Body", GameShape(GameModel::VacuumMachine)},   {"Band/Belt", GameShape(GameModel::Belt)},
                     {"HolderCarrier/Rack/Frame", GameShape(GameModel::Rack)}};
        for (const auto& p : props) EXPECT_EQ(ShapeAt(Level(i, p.path)), p.shape) << Level(i, p.path);
        // The net hears balls through a volume of its own that ray casts pass through.
        engine::GameObject& net = At(Level(i, "Basket/Body/Net"));
        EXPECT_NE(net.GetComponent<NetSway>(), nullptr);
        const auto* volume = net.GetComponent<engine::BoxCollider>();
        // Fatal, unlike the checks around it, because the next line dereferences volume.
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->IsTrigger());
        EXPECT_EQ(net.Layer(), engine::Physics::kIgnoreRaycastLayer);
    }
    // Puddles and barriers have no fixed paths, so the whole world is scanned for them. The counts
    // make the test fail if the scan meets none, where the loop alone would pass without checking
    // anything.
    int puddles = 0, barriers = 0;
    for (const auto& object : runtime->GetWorld().Objects()) {
        if (object->Name() == "Puddle") {
            ++puddles;
            EXPECT_EQ(ShapeAt(object->Path()), GameShape(GameModel::OilPuddle)) << object->Path();
        }
        if (!object->CompareTag("Obstacle")) continue;
        // The tag sits on the obstacle and the mesh on its direct children; children without a
        // renderer are passed over, and deeper descendants are not looked at.
        for (engine::Transform* child : object->GetTransform().Children())
            if (child->GetGameObject().GetComponent<engine::MeshRenderer>()) {
                ++barriers;
                EXPECT_EQ(ShapeAt(child->GetGameObject().Path()), GameShape(GameModel::Barrier)) << child->GetGameObject().Path();
            }
    }
    // The road's blocks and oil are copies of the level generator's part templates.
    EXPECT_GT(puddles, 0);
    EXPECT_GT(barriers, 0);
}

TEST_F(ShippedScene, ABallFitsThroughTheRimAndItsNet) {
    // A shot ball as thrown (enabling it sets its size) and a ball of the stack, as drawn: unit spheres.
    engine::GameObject& shot = At("Pools/ShotBalls/Ball0");
    shot.SetActive(true);
    const float shotBall = shot.GetTransform().LossyScale().x;
    const float stackBall = At("Runner/Stack/Slot0/LeadBall/Visual").GetTransform().LossyScale().x;
    EXPECT_FLOAT_EQ(shotBall, stackBall) << "one ball size on the road and at the basket";
    for (int i = 1; i <= kLevels; ++i) {
        // The hoop is built at the scale it has in the scene, so the measured radius is compared
        // with the ball as it comes, with no further scaling.
        SizedModelInput rim;
        rim.scale = At(Level(i, "Basket/Body/Rim")).GetTransform().LossyScale();
        const float inner = 2 * model_measure::RingInnerRadius(model_measure::Build(GameModel::Hoop, rim).parts);
        // The opening must be 1.5 to 2 ball widths: for a ball 0.4 across, between 0.6 and 0.8.
        EXPECT_GE(inner / shotBall, 1.5f) << "level " << i << ": the rim's inside is " << inner << " across";
        EXPECT_LE(inner / shotBall, 2.0f) << "level " << i << ": the rim's inside is " << inner << " across";
        // Here the constant is a radius in the net's own units, so it is doubled to a width and
        // then scaled by the net's x.
        const float netBottom = 2 * kNetBottomRadius * At(Level(i, "Basket/Body/Net")).GetTransform().LossyScale().x;
        EXPECT_GE(netBottom, shotBall) << "level " << i << ": the ball drops out of the net";
    }
}

TEST_F(ShippedScene, ThePostStandsOnTheRoadBehindAndBelowTheBoard) {
    for (int i = 1; i <= kLevels; ++i) {
        const engine::Transform& road = At(Level(i, "Road")).GetTransform();
        const engine::Transform& pole = At(Level(i, "Basket/Pole")).GetTransform();
        const engine::Transform& board = At(Level(i, "Basket/Body/Board")).GetTransform();
        // The road's position is its centre, so its top is half its height above: centre at -0.5
        // and height 1 put the top at 0.
        const float roadTop = road.Position().y + road.LossyScale().y * 0.5f;
        EXPECT_NEAR(pole.Position().y, roadTop, 0.01f) << "level " << i << ": the post stands on the road";
        // The post's position is its foot, so its full height is added, not half as for the road
        // and the board.
        const float postTop = pole.Position().y + pole.LossyScale().y;
        EXPECT_LT(postTop, board.Position().y + board.LossyScale().y * 0.5f) << "level " << i << ": no post over the board";
        const float boardBack = board.Position().z + board.LossyScale().z * 0.5f;
        EXPECT_GT(pole.Position().z, boardBack) << "level " << i << ": the post is behind the board";
        // Behind the board means larger z, and the arm reaches back towards smaller z by the
        // post's z scale. With the board's back at 10.05 and a z scale of 0.5, the post must stand
        // at 10.55, give or take 0.02.
        EXPECT_NEAR(pole.Position().z - pole.LossyScale().z, boardBack, 0.02f) << "level " << i << ": its arm meets the board";
    }
}

// The shooting phase as the computer player plays it: once the view has settled, the runner, the
// rack's places, the rim and every shot ball in flight stay on screen; the rim is at least a quarter of
// the screen wide, neither a flying ball nor the ball in the hands reads bigger than the rim's inside,
// and no sky shows at the top of the screen; and the balls dropping through swing the net.
class ShootingView : public ::testing::TestWithParam<engine::Vector2> {};

TEST_P(ShootingView, TheRunnerRackBasketAndArcAreOnScreenAndTheBallReadsSmallerThanTheRim) {
    const test_support::TempDir dir;
    // The frame callback below captures the player by reference, so it is declared before the
    // runtime and outlives it.
    Autoplay player({.skill = 1, .seed = 3});
    engine::RuntimeOptions options;
    options.dataDir = dir.Path().string();
    options.screenSize = GetParam();
    options.maxSeconds = 120;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) { player.BeforeFrame(world); };
    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;

    // Tests the left, right, bottom and top edge of a disc facing the camera, not just its centre:
    // a centre at viewport x 0.98 whose edge reaches 1.03 fails. The z test is needed because a
    // point behind the camera can also project into the 0 to 1 range.
    auto onScreen = [](const engine::Camera& camera, Vector3 point, float radius, const std::string& what) {
        for (const Vector3 edge : {point - camera.GetTransform().Right() * radius, point + camera.GetTransform().Right() * radius,
                                   point - camera.GetTransform().Up() * radius, point + camera.GetTransform().Up() * radius}) {
            const Vector3 v = camera.WorldToViewportPoint(edge);
            EXPECT_TRUE(v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1)
                << what << " shows at viewport (" << v.x << ", " << v.y << ")";
        }
    };
    // How wide `diameter` across at `point` reads on the screen, in pixels.
    auto pixels = [](const engine::Camera& camera, Vector3 point, float diameter) {
        // Stepping along the camera's right keeps both ends at the same depth, so the distance
        // between them is purely across the screen, however the camera is turned.
        const Vector3 half = camera.GetTransform().Right() * (diameter * 0.5f);
        return (camera.WorldToScreenPoint(point + half) - camera.WorldToScreenPoint(point - half)).Magnitude();
    };

    // flightsChecked counts a ball once per frame in the air, not once per throw: one ball seen
    // for 30 frames adds 30, and two balls in one frame add 2.
    int framesChecked = 0, flightsChecked = 0;
    bool netSwayed = false;
    // Starting values for a running minimum and maximum; the second stays 0 if no held ball is
    // ever measured.
    float smallestRimShare = 1, largestHeldToRim = 0;
    while (runtime.Step() && flightsChecked < 120) {
        engine::World& world = runtime.GetWorld();
        const PlayerViewController* view = PlayerViewController::Instance.Get();
        const engine::Camera* camera = engine::Camera::Main(world);
        ASSERT_NE(camera, nullptr);
        const auto* framing = camera->GetGameObject().GetComponent<BasketCameraFraming>();
        ASSERT_NE(framing, nullptr) << "the camera frames the shooting phase";
        // The camera and its framing are asserted above this skip, so they must exist in every
        // frame, while the measurements wait until the framing has reached full weight.
        if (!view || !view->IsBasketStateStarted() || framing->Weight() < 1) continue;
        ++framesChecked;
        const engine::Transform& figure = view->GetTransform();
        onScreen(*camera, figure.Position(), 0.3f, "the runner's feet");
        onScreen(*camera, figure.Position() + Vector3{0, 1.9f, 0}, 0.2f, "the runner's head");
        engine::GameObject* rim = nullptr;
        for (const auto& object : world.Objects()) {
            if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
            if (object->GetComponent<BasketHolderSlot>()) onScreen(*camera, object->GetTransform().Position(), 0.22f, object->Path());
            const auto* mesh = object->GetComponent<engine::MeshRenderer>();
            if (mesh && mesh->Shape() == GameShape(GameModel::Hoop)) rim = object.get();
            if (const auto* net = object->GetComponent<NetSway>(); net && !net->AtRest()) netSwayed = true;
        }
        ASSERT_NE(rim, nullptr);
        const engine::Transform& rimAt = rim->GetTransform();
        onScreen(*camera, rimAt.Position(), rimAt.LossyScale().x * 0.5f, "the rim");
        SizedModelInput hoop;
        hoop.scale = rimAt.LossyScale();
        const model_measure::Parts rimParts = model_measure::Build(GameModel::Hoop, hoop);
        // Two widths of the hoop are used: the inside, which balls are compared with, and the
        // outer bounds, which give its share of the screen. On a screen 540 wide, the outer width
        // must read at least 135 pixels.
        const float inner = 2 * model_measure::RingInnerRadius(rimParts.parts);
        const model_measure::Bounds rimBounds = model_measure::BoundsOf(rimParts.parts);
        const float rimPixels = pixels(*camera, rimAt.Position(), inner);
        const float rimShare = pixels(*camera, rimAt.Position(), rimBounds.max.x - rimBounds.min.x) / GetParam().x;
        smallestRimShare = std::min(smallestRimShare, rimShare);
        EXPECT_GE(rimShare, 0.25f) << "the rim is " << rimShare << " of the screen's width";
        if (const engine::MeshRenderer* held = view->Properties().PlayerBallMeshRenderer.Get(); held && held->Enabled()) {
            const Vector3 centre =
                figure.TransformPoint(HeldBallCentre(FigureFor(view->GetGameObject())));
            const float ballPixels = pixels(*camera, centre, held->GetTransform().LossyScale().x);
            largestHeldToRim = std::max(largestHeldToRim, ballPixels / rimPixels);
            EXPECT_LE(ballPixels, rimPixels) << "the ball in the hands reads bigger than the rim's inside";
        }
        // Above the hoop lies the road, not an empty sky.
        EXPECT_LT(camera->ViewportPointToRay({0.5f, 0.97f, 0}).direction.y, 0) << "sky shows at the top of the screen";
        // A second pass over the objects, because rimPixels is known only once the first pass has
        // found the rim.
        for (const auto& object : world.Objects()) {
            if (object->IsDestroyed() || !object->ActiveInHierarchy() || !object->GetComponent<BasketBallEndGame>()) continue;
            const auto* body = object->GetComponent<engine::Rigidbody>();
            if (!body || !body->IsKinematic()) continue;  // dropping under physics after its arc
            ++flightsChecked;
            const engine::Transform& ball = object->GetTransform();
            const float diameter = ball.LossyScale().x;
            onScreen(*camera, ball.Position(), diameter * 0.5f, "a shot ball in flight");
            EXPECT_LT(pixels(*camera, ball.Position(), diameter), rimPixels) << "a flying ball reads bigger than the rim";
        }
    }
    // If the run ends early, the loop simply stops; these totals then fail the test instead of
    // letting it pass on too few frames.
    EXPECT_GT(framesChecked, 60);
    EXPECT_GE(flightsChecked, 120);
    EXPECT_TRUE(netSwayed) << "the balls through the rim swing its net";
    RecordProperty("smallest_rim_share_of_width", std::to_string(smallestRimShare));
    RecordProperty("largest_held_ball_to_rim_inside", std::to_string(largestHeldToRim));
}

INSTANTIATE_TEST_SUITE_P(PortraitScreens, ShootingView,
                         ::testing::Values(engine::Vector2{540, 960}, engine::Vector2{390, 844}, engine::Vector2{360, 640}),
                         [](const ::testing::TestParamInfo<engine::Vector2>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the floats are cut to integers: "540x960", with no
                             // decimal points.
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
