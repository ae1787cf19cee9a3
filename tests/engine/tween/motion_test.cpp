// Paths, moves, scale and rotation: where a tween puts its target frame by frame.
#include <string>
#include <vector>

#include "tween_test_support.h"

namespace engine {
namespace {

using test_support::kFrame;
using test_support::Near;
using test_support::SameAngles;
using test_support::TweenFixture;

// The L-shaped path (0,0,0) -> (1,0,0) -> (1,2,0), length 3; how far along it a point on it lies.
const std::vector<Vector3> kCorner = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}};
// On the first leg y is 0, so the distance is just x. Past the corner x stays 1, and the distance
// is that first unit plus y: (1, 0.5, 0) gives 1.5. At the corner itself both branches would give
// 1. The result means nothing for a point off the path.
float DistanceAlongCorner(Vector3 p) { return p.y > 0 ? 1 + p.y : p.x; }

using PathTween = TweenFixture;

// The ease runs over the path's length, not over its list of points. The legs are 1 and 2 units
// long, yet each frame must cover 3/60 = 0.05 units on either. Sharing the time equally between
// the legs would put frame 20 at x = 0.67 instead of at the corner.
TEST_F(PathTween, LinearEaseMovesAtConstantSpeed) {
    DoPath(transform, kCorner, 1.0f).SetEase(Ease::Linear);
    for (int frame = 1; frame <= 60; ++frame) {
        Frames(1);
        ASSERT_NEAR(DistanceAlongCorner(transform.Position()), 3.0f * static_cast<float>(frame) / 60.0f, 1e-4f)
            << "frame " << frame;
        if (frame == 20) {
            EXPECT_TRUE(Near(transform.Position(), {1, 0, 0}));  // a third of the way: the corner
        }
    }
    // These compare exactly, without a tolerance: the final frame has to write the end point
    // itself, whatever rounding sixty added frame times leave. The finished tween must also have
    // left the active count.
    EXPECT_EQ(transform.Position(), Vector3(1, 2, 0));
    EXPECT_EQ(Active(), 0u);
}

// Without SetEase the distance follows 1 - (1 - t)^2. Half the time therefore covers three
// quarters of the path: frame 30 lies at 3 * 0.75 = 2.25, which is 1.25 up the second leg.
TEST_F(PathTween, DefaultEaseDecelerates) {
    DoPath(transform, kCorner, 1.0f);
    // The first step has no predecessor, so previousStep starts far above any real step and frame
    // 1 passes the strict comparison.
    float previous = 0, previousStep = 1e9f;
    for (int frame = 1; frame <= 60; ++frame) {
        Frames(1);
        float d = DistanceAlongCorner(transform.Position());
        float t = static_cast<float>(frame) / 60.0f;
        ASSERT_NEAR(d, 3.0f * (1 - (1 - t) * (1 - t)), 1e-4f) << "frame " << frame;
        // Steps shrink from about 0.099 on frame 1 to 0.0008 on frame 60, by about 0.0017 a frame.
        // That is well above float rounding, so a strict less-than holds even across the corner.
        ASSERT_LT(d - previous, previousStep) << "frame " << frame;
        previousStep = d - previous;
        previous = d;
    }
    EXPECT_EQ(transform.Position(), Vector3(1, 2, 0));
}

// The points are in the coordinates that space names, but localStart and halfwayLocal are in the
// parent's coordinates for both kinds of path.
struct PrependCase {
    const char* name;
    PathSpace space;
    Vector3 parentPosition;
    Vector3 localStart;
    std::vector<Vector3> points;
    Vector3 halfwayLocal;  // linear ease, half the duration
};

class PathStart : public ::testing::TestWithParam<PrependCase> {};

// The child is placed before the path starts, and its position becomes an extra point ahead of the
// given ones. For world_under_a_parent the child starts at world (10, 0, -3) and ends at (10, 0,
// 3), so halfway is world (10, 0, 0), which is local (0, 0, 0). When the child already stands on
// the first point, the added leg has no length and must take no time: half of 4 units is 2.
TEST_P(PathStart, CurrentPositionIsTheFirstWaypoint) {
    const PrependCase& c = GetParam();
    World world;
    GameObject& parent = world.CreateGameObject("Parent");
    parent.GetTransform().Position(c.parentPosition);
    Transform& t = world.CreateGameObject("Child", &parent.GetTransform()).GetTransform();
    t.LocalPosition(c.localStart);
    DoPath(t, c.points, 1.0f, c.space).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) world.Frame(kFrame);
    EXPECT_TRUE(Near(t.LocalPosition(), c.halfwayLocal));
    for (int i = 0; i < 30; ++i) world.Frame(kFrame);
    Vector3 last = c.points.back();
    // The last waypoint has to be read back in the space it was given in; under the parent at x =
    // 10 the two readings differ by 10.
    EXPECT_TRUE(Near(c.space == PathSpace::Local ? t.LocalPosition() : t.Position(), last));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathStart,
    ::testing::Values(
        // From z -3 through 0 to 3: six units, so halfway is the first given point.
        PrependCase{"world", PathSpace::World, {0, 0, 0}, {0, 0, -3}, {{0, 0, 0}, {0, 0, 3}}, {0, 0, 0}},
        PrependCase{"world_under_a_parent", PathSpace::World, {10, 0, 0}, {0, 0, -3}, {{10, 0, 0}, {10, 0, 3}},
                    {0, 0, 0}},
        PrependCase{"local_under_a_parent", PathSpace::Local, {10, 0, 0}, {0, 0, -3}, {{0, 0, 0}, {0, 0, 3}},
                    {0, 0, 0}},
        PrependCase{"already_at_the_first_point", PathSpace::World, {0, 0, 0}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 4}},
                    {0, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// The parent moves 0.1 a frame for 30 frames while the ball goes up one local unit, which adds up
// to (3, 1, 0). A path fixed in world space would leave the ball at x = 0.
TEST_F(PathTween, LocalPathRidesAlongWithItsParent) {
    GameObject& parent = world.CreateGameObject("Slot");
    Transform& ball = world.CreateGameObject("Ball", &parent.GetTransform()).GetTransform();
    const std::vector<Vector3> hop = {{0, 1, 0}};
    DoPath(ball, hop, 0.5f, PathSpace::Local).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) {
        parent.GetTransform().Position(parent.GetTransform().Position() + Vector3(0.1f, 0, 0));
        Frames(1);
    }
    EXPECT_TRUE(Near(ball.Position(), {3, 1, 0}));
}

// ---------------------------------------------------------------- start values

using StartValue = TweenFixture;

// The move covers 10 - 4 = 6 units, and the first frame already makes one sixtieth of it, giving
// 4.1. A start value read at creation would be 0 and give about 0.17.
TEST_F(StartValue, IsTakenAtTheFirstUpdateWhichAlreadyAdvances) {
    DoMoveX(transform, 10, 1.0f).SetEase(Ease::Linear);
    transform.Position({4, 0, 0});  // after creation, before the first tween phase
    Frames(1);
    EXPECT_NEAR(transform.Position().x, 4 + 6.0f / 60.0f, 1e-4f);
    Frames(59);
    EXPECT_EQ(transform.Position().x, 10);
}

// The path runs from z 3 to 6, so half the time gives 4.5. Prepending the position at creation
// would give a path from 0 and a halfway z of 3.
TEST_F(StartValue, PathPrependsThePositionAtTheFirstUpdate) {
    const std::vector<Vector3> points = {{0, 0, 6}};
    DoPath(transform, points, 1.0f).SetEase(Ease::Linear);
    transform.Position({0, 0, 3});
    Frames(30);
    EXPECT_TRUE(Near(transform.Position(), {0, 0, 4.5f}));
}

// Starts a move from inside Update on a chosen frame.
class MovesInUpdate final : public Component {
public:
    std::int64_t frame = 2;

protected:
    void Update() override {
        // Testing for equality starts the move on one frame only; a >= here would start another
        // tween on each later frame.
        if (GetWorld().FrameCount() == frame) DoMoveX(GetTransform(), 60, 1.0f).SetEase(Ease::Linear);
    }
};

// The move is 60 units in 60 frames, one unit a frame. Reading 1 after frame 2 means the tween
// advanced once in the frame that created it; 0 would mean it waited for the next.
TEST_F(StartValue, TweenCreatedInUpdateFirstUpdatesInThatFrame) {
    object.AddComponent<MovesInUpdate>();
    Frames(2);
    EXPECT_NEAR(transform.Position().x, 1.0f, 1e-4f);
}

TEST_F(StartValue, DelayPostponesTheStartValue) {
    DoMoveX(transform, 12, 1.0f).SetEase(Ease::Linear).SetDelay(0.1f);
    Frames(3);
    // A tween still in its delay writes nothing, so the position stays free for other code to set.
    EXPECT_EQ(transform.Position().x, 0);
    transform.Position({6, 0, 0});  // during the delay: this is the start value
    Frames(4);                       // the delay ends on frame 6; frame 7 is the first full step
    EXPECT_NEAR(transform.Position().x, 6 + 6.0f / 60.0f, 1e-3f);
}

// ---------------------------------------------------------------- one axis

// Moves its object by (0.1, 0.1, 0.1) every Update, as game code might while a tween runs.
class Drifter final : public Component {
protected:
    // This adds to whatever position the last frame left. The parent is neither turned nor scaled,
    // so 0.1 in local space is also 0.1 in world space, and one expected formula serves both kinds
    // of case.
    void Update() override { GetTransform().LocalPosition(GetTransform().LocalPosition() + Vector3(0.1f, 0.1f, 0.1f)); }
};

// The six move functions share one signature (target, end value, duration), so a plain function
// pointer selects among them. The axis indexes x, y, z as 0, 1, 2, and local decides which
// position the test reads.
struct AxisCase {
    const char* name;
    Tween (*start)(Transform&, float, float);
    int axis;
    bool local;
};

class AxisMove : public ::testing::TestWithParam<AxisCase> {};

// The parent at (5, 5, 5) keeps local and world values apart, and the drift shows which axes the
// tween writes. A tween that wrote a whole vector from its own start value would wipe out the
// drift on the other two axes.
TEST_P(AxisMove, WritesOnlyItsAxis) {
    const AxisCase& c = GetParam();
    World world;
    GameObject& parent = world.CreateGameObject("Parent");
    parent.GetTransform().Position({5, 5, 5});
    GameObject& object = world.CreateGameObject("Mover", &parent.GetTransform());
    object.AddComponent<Drifter>();
    Transform& t = object.GetTransform();
    c.start(t, 20, 0.5f).SetEase(Ease::Linear);

    // The first Update drifts the start value by 0.1 before the tween takes it.
    const float base = c.local ? 0.0f : 5.0f;
    const float from = base + 0.1f;
    for (int frame = 1; frame <= 30; ++frame) {
        world.Frame(kFrame);
        Vector3 p = c.local ? t.LocalPosition() : t.Position();
        const float values[] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            // On the tweened axis the drift is overwritten each frame, so only the first 0.1
            // survives, inside the start value. At frame 15 of world_x, x is 5.1 + 14.9 / 2 =
            // 12.55, while y and z have drifted to 6.5.
            float expected = axis == c.axis ? from + (20 - from) * static_cast<float>(frame) / 30.0f
                                            : base + 0.1f * static_cast<float>(frame);
            ASSERT_NEAR(values[axis], expected, 1e-3f) << "frame " << frame << " axis " << axis;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AxisMove,
                         ::testing::Values(AxisCase{"world_x", &DoMoveX, 0, false},
                                           AxisCase{"world_y", &DoMoveY, 1, false},
                                           AxisCase{"world_z", &DoMoveZ, 2, false},
                                           AxisCase{"local_x", &DoLocalMoveX, 0, true},
                                           AxisCase{"local_y", &DoLocalMoveY, 1, true},
                                           AxisCase{"local_z", &DoLocalMoveZ, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

using VectorTween = TweenFixture;

// A parent and its child are tweened together, one in world and one in local space. The child's
// local halfway point is (1, 1, 1) however far the parent has moved, and its final world position
// is the sum (10, 4, 8) + (2, 2, 2). The parent's x starts on its target and must stay there.
TEST_F(VectorTween, MoveAndLocalMoveWriteAllAxes) {
    GameObject& child = world.CreateGameObject("Child", &transform);
    transform.Position({10, 0, 0});
    DoMove(transform, {10, 4, 8}, 0.5f).SetEase(Ease::Linear);
    DoLocalMove(child.GetTransform(), {2, 2, 2}, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_TRUE(Near(transform.Position(), {10, 2, 4}));
    EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {1, 1, 1}));
    Frames(15);
    EXPECT_EQ(transform.Position(), Vector3(10, 4, 8));
    EXPECT_EQ(child.GetTransform().Position(), Vector3(12, 6, 10));
}

// From scale 1 the three axes grow, shrink and stay put. At half time they read 2.5, 0.25 and 1,
// and the end must be exact, including the zero on y.
TEST_F(VectorTween, ScaleReachesItsTargetWithTheDefaultEase) {
    DoScale(transform, {3, 0, 1}, 0.5f);
    Frames(15);
    const float e = 0.75f;  // OutQuad at one half
    EXPECT_TRUE(Near(transform.LocalScale(), {1 + 2 * e, 1 - e, 1}));
    Frames(15);
    EXPECT_EQ(transform.LocalScale(), Vector3(3, 0, 1));
}

// ---------------------------------------------------------------- rotation

struct RotateCase {
    const char* name;
    Vector3 from, to, halfway;  // Euler degrees; linear ease
    // Chooses the space in which the angles are set, tweened and read back.
    bool local;
};

class RotateFast : public ::testing::TestWithParam<RotateCase> {};

// The parent is turned 90 degrees about y, so mixing up local and world angles would show as an
// error of 90. Both checks matter: the halfway angle tells which way the turn went, which the end
// angle alone can't.
TEST_P(RotateFast, TurnsEachAxisTheShortestWay) {
    const RotateCase& c = GetParam();
    World world;
    GameObject& parent = world.CreateGameObject("Parent");
    parent.GetTransform().EulerAngles({0, 90, 0});
    Transform& t = world.CreateGameObject("Turner", &parent.GetTransform()).GetTransform();
    auto angles = [&] { return c.local ? t.LocalEulerAngles() : t.EulerAngles(); };
    if (c.local) t.LocalEulerAngles(c.from);
    else t.EulerAngles(c.from);
    (c.local ? DoLocalRotate : DoRotate)(t, c.to, 1.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) world.Frame(kFrame);
    EXPECT_TRUE(SameAngles(angles(), c.halfway));
    for (int i = 0; i < 30; ++i) world.Frame(kFrame);
    EXPECT_TRUE(SameAngles(angles(), c.to));
}

// Each difference is wrapped to the nearer direction before it is halved. From 0 to 270 is -90, so
// halfway is -45, the same as 315. A target of 810 counts as 90 and gives 45. In all_axes the
// differences are -20, -40 and +20, each taken separately, which gives (0, 0, 40).
INSTANTIATE_TEST_SUITE_P(
    Cases, RotateFast,
    ::testing::Values(RotateCase{"across_zero_upwards", {0, 350, 0}, {0, 10, 0}, {0, 0, 0}, false},
                      RotateCase{"across_zero_downwards", {0, 10, 0}, {0, 350, 0}, {0, 0, 0}, false},
                      RotateCase{"three_quarters_is_minus_one", {0, 0, 0}, {0, 270, 0}, {0, 315, 0}, false},
                      RotateCase{"x_target_beyond_a_turn", {0, 0, 0}, {420, 0, 0}, {30, 0, 0}, false},
                      RotateCase{"target_taken_modulo_360", {0, 0, 0}, {0, 720 + 90, 0}, {0, 45, 0}, false},
                      RotateCase{"negative_target", {0, 0, 170}, {0, 0, -170}, {0, 0, 180}, false},
                      RotateCase{"all_axes", {10, 20, 30}, {-10, 340, 50}, {0, 0, 40}, false},
                      RotateCase{"local_under_a_turned_parent", {0, 350, 0}, {0, 10, 0}, {0, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
