/*
 * Checks clamping of positions and rotations by per-axis ranges, the field lists of the range
 * records, and random values drawn from a range. Most cases are table rows that set a Transform,
 * call one ClampHandler method and read the Transform back. Positions and the z-only rotation land
 * on the bound in one call, whereas the full rotation clamp moves halfway, so its rows hold the
 * angles after a single call. Angles are clamped as values from 0 to 360, which decides the result
 * for small negative tilts.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/fields.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/util/clamp_handler.h"
#include "game/util/clamp_val.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// NaN is not equal to itself, so a case that expects it has to be checked with isnan.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Takes the lower bound first, although the record lists Max before Min. The order of the two is
// not checked, so inverted ranges such as Range(10, 0) can be built on purpose.
ClampVal Range(float min, float max) {
    ClampVal c;
    c.Min = min;
    c.Max = max;
    return c;
}

VectorClamp Ranges(ClampVal x, ClampVal y, ClampVal z) {
    VectorClamp v;
    v.X = x;
    v.Y = y;
    v.Z = z;
    return v;
}

// Angles compared on the circle, so 359.9999 matches 0.
void ExpectAngles(Vector3 actual, Vector3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(engine::mathf::DeltaAngle(actual.x, expected.x), 0, tolerance) << what << " x=" << actual.x;
    EXPECT_NEAR(engine::mathf::DeltaAngle(actual.y, expected.y), 0, tolerance) << what << " y=" << actual.y;
    EXPECT_NEAR(engine::mathf::DeltaAngle(actual.z, expected.z), 0, tolerance) << what << " z=" << actual.z;
}

// The dot product of two unit quaternions is the cosine of half the angle between them: 40 degrees
// apart gives cos 20, about 0.94, and twice the arc cosine gives 40 back. fabs is needed because q
// and -q are the same rotation, and fmin because rounding can push the dot above 1, where acos
// returns NaN.
float AngleBetween(Quaternion a, Quaternion b) {
    float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2 * std::acos(std::fmin(dot, 1.0f)) * engine::kRad2Deg;
}

class ClampFixture : public ::testing::Test {
protected:
    engine::World world;
    // The Transform belongs to an object in the fixture's world, so the reference is good for the
    // length of the test.
    engine::Transform& Target() { return world.CreateGameObject("Target").GetTransform(); }
};

// ---- positions

struct PositionCase {
    const char* name;
    VectorClamp clamp;
    Vector3 position;
    Vector3 expected;
};

class ClampLocalPositionTable : public ClampFixture, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ClampLocalPositionTable, ClampsEachAxisByItsRange) {
    const auto& c = GetParam();
    engine::Transform& target = Target();
    target.LocalPosition(c.position);
    ClampHandler::ClampLocalPosition(target, c.clamp);
    Vector3 p = target.LocalPosition();
    // Compares exactly, without a tolerance, because the expected result is either the input value
    // or one of the bounds.
    auto expectAxis = [&](float got, float want) {
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got)) << c.name;
        else
            EXPECT_EQ(got, want) << c.name;
    };
    expectAxis(p.x, c.expected.x);
    expectAxis(p.y, c.expected.y);
    expectAxis(p.z, c.expected.z);
}

// The default range is -99999 to 99999, so 100000 becomes 99999 and -1e6 becomes -99999. In the
// inverted range of Min 10 and Max 0, -5 and 5 are below 10 and give 10, while 20 passes that
// test, is above 0 and gives 0. NaN fails both comparisons and is left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClampLocalPositionTable,
    ::testing::Values(
        PositionCase{"default_ranges_leave_ordinary_values", VectorClamp{}, {-99999, 12.5f, 99999}, {-99999, 12.5f, 99999}},
        PositionCase{"default_ranges_pull_large_magnitudes", VectorClamp{}, {-1e6f, 1e9f, 100000}, {-99999, 99999, 99999}},
        PositionCase{"each_axis_its_own_range", Ranges(Range(-1, 1), Range(0, 5), Range(10, 20)), {-3, 2, 25}, {-1, 2, 20}},
        PositionCase{"bounds_are_inclusive", Ranges(Range(-1, 1), Range(0, 5), Range(10, 20)), {1, 0, 10}, {1, 0, 10}},
        // Min above Max: below Min gives Min, everything else gives Max.
        PositionCase{"inverted_range_tests_the_lower_bound_first", Ranges(Range(10, 0), Range(10, 0), Range(10, 0)),
                     {-5, 5, 20}, {10, 10, 0}},
        PositionCase{"nan_passes_through", Ranges(Range(-1, 1), Range(-1, 1), Range(-1, 1)), {kNaN, 3, -3}, {kNaN, 1, -1}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ClampFixture, ClampPositionWorksInWorldSpaceUnderAParent) {
    engine::GameObject& parent = world.CreateGameObject("Parent");
    parent.GetTransform().Position({10, 0, 0});
    engine::Transform& child = world.CreateGameObject("Child", &parent.GetTransform()).GetTransform();
    child.LocalPosition({1, 0, 0});

    VectorClamp limit = Ranges(Range(-100, 10.5f), ClampVal{}, ClampVal{});
    ClampHandler::ClampLocalPosition(child, limit);
    EXPECT_EQ(child.LocalPosition(), Vector3(1, 0, 0));  // local 1 is inside

    ClampHandler::ClampPosition(child, limit);
    EXPECT_NEAR(child.Position().x, 10.5f, 1e-5f);
    EXPECT_NEAR(child.LocalPosition().x, 0.5f, 1e-5f);
}

// ---- rotations

TEST_F(ClampFixture, AngleRangesAreReadInZeroTo360Terms) {
    engine::Transform& target = Target();
    target.LocalEulerAngles({0, 0, -10});  // read back as 350, above a Max of 30
    ClampHandler::ClampLocalRotationZ(target, Range(-30, 30));
    ExpectAngles(target.LocalEulerAngles(), {0, 0, 30}, 1e-3f, "z clamp");
}

struct RotationZCase {
    const char* name;
    Vector3 angles;
    ClampVal z;
    Vector3 expected;
};

class ClampLocalRotationZTable : public ClampFixture, public ::testing::WithParamInterface<RotationZCase> {};

// The expected angles hold after a single call, unlike ClampLocalRotation, which needs several to
// come close to the bound.
TEST_P(ClampLocalRotationZTable, ClampsOnlyZAndAtOnce) {
    const auto& c = GetParam();
    engine::Transform& target = Target();
    target.LocalEulerAngles(c.angles);
    ClampHandler::ClampLocalRotationZ(target, c.z);
    ExpectAngles(target.LocalEulerAngles(), c.expected, 1e-3f, c.name);
}

// A tilt of -10 is read as 350. Against -30 to 30 that is above Max and jumps to 30, although -10
// looks inside; against 300 to 360 it is inside and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClampLocalRotationZTable,
    ::testing::Values(RotationZCase{"inside_is_kept", {10, 20, 25}, Range(0, 40), {10, 20, 25}},
                      RotationZCase{"above_goes_to_max_keeping_x_and_y", {10, 20, 60}, Range(0, 40), {10, 20, 40}},
                      RotationZCase{"below_goes_to_min", {0, 0, 5}, Range(15, 40), {0, 0, 15}},
                      RotationZCase{"small_negative_tilt_reads_as_350", {0, 0, -10}, Range(-30, 30), {0, 0, 30}},
                      RotationZCase{"a_range_written_in_0_to_360_terms_keeps_it", {0, 0, -10}, Range(300, 360),
                                    {0, 0, 350}}),
    [](const auto& info) { return info.param.name; });

struct RotationCase {
    const char* name;
    Vector3 angles;
    VectorClamp clamp;
    Vector3 afterOneCall;
};

class ClampLocalRotationTable : public ClampFixture, public ::testing::WithParamInterface<RotationCase> {};

// One call covers half the way to the clamped angles. For z at 70 with a Max of 30 the excess is
// 40, so the call turns 20 and leaves 50; y at 20 with a Min of 60 rises to 40.
TEST_P(ClampLocalRotationTable, TurnsHalfwayTowardTheRange) {
    const auto& c = GetParam();
    engine::Transform& target = Target();
    target.LocalEulerAngles(c.angles);
    ClampHandler::ClampLocalRotation(target, c.clamp);
    ExpectAngles(target.LocalEulerAngles(), c.afterOneCall, 1e-2f, c.name);
}

// Default ranges on all three axes, wide enough to hold any angle from 0 to 360.
const VectorClamp kOpen{};

INSTANTIATE_TEST_SUITE_P(
    Cases, ClampLocalRotationTable,
    ::testing::Values(
        RotationCase{"inside_every_range_is_unchanged", {20, 30, 10}, Ranges(Range(0, 45), Range(0, 45), Range(0, 45)),
                     {20, 30, 10}},
        RotationCase{"forty_degrees_beyond_z_turns_twenty", {0, 0, 70}, Ranges(ClampVal{}, ClampVal{}, Range(0, 30)),
                     {0, 0, 50}},
        RotationCase{"forty_degrees_beyond_x_turns_twenty", {50, 0, 0}, Ranges(Range(0, 10), ClampVal{}, ClampVal{}),
                     {30, 0, 0}},
        RotationCase{"forty_degrees_below_y_turns_twenty", {0, 20, 0}, Ranges(ClampVal{}, Range(60, 90), ClampVal{}),
                     {0, 40, 0}},
        // 350 is clamped to 30; halfway along the short arc from -10 to 30 is 10.
        RotationCase{"small_negative_tilt_heads_for_max_by_the_short_arc", {0, 0, -10},
                     Ranges(ClampVal{}, ClampVal{}, Range(-30, 30)), {0, 0, 10}},
        RotationCase{"open_ranges_change_nothing", {33, 200, 345}, kOpen, {33, 200, 345}}),
    [](const auto& info) { return info.param.name; });

// The start is 70 - 30 = 40 degrees from the bound, and each call halves what is left: 20, 10, 5,
// 2.5. The distance is measured between rotations, so it does not depend on how the Euler angles
// are read back.
TEST_F(ClampFixture, RepeatedHalfwayStepsApproachTheBound) {
    engine::Transform& target = Target();
    target.LocalEulerAngles({0, 0, 70});
    VectorClamp zLimit = Ranges(ClampVal{}, ClampVal{}, Range(0, 30));
    Quaternion bound = Quaternion::Euler(0, 0, 30);
    float previous = AngleBetween(target.LocalRotation(), bound);
    for (float expected : {20.0f, 10.0f, 5.0f, 2.5f}) {
        ClampHandler::ClampLocalRotation(target, zLimit);
        float remaining = AngleBetween(target.LocalRotation(), bound);
        EXPECT_NEAR(remaining, expected, 0.05f);
        EXPECT_LT(remaining, previous);
        previous = remaining;
    }
}

// ---- scene fields

std::vector<std::string> FieldNames(const std::vector<engine::FieldInfo>& fields) {
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.name);
    return names;
}

TEST(ClampRecords, DeclareTheirFieldsInOrderWithOpenDefaults) {
    EXPECT_EQ(FieldNames(engine::FieldsOf<ClampVal>()), (std::vector<std::string>{"Max", "Min"}));
    EXPECT_EQ(FieldNames(engine::FieldsOf<VectorClamp>()), (std::vector<std::string>{"X", "Y", "Z"}));
    VectorClamp fresh;
    engine::Json open = {{"Max", 99999.0}, {"Min", -99999.0}};
    // Saving a fresh record shows the defaults under their field names, so a changed default or a
    // renamed field fails here.
    EXPECT_EQ(engine::SaveFields(engine::FieldsOf<VectorClamp>(), &fresh),
              (engine::Json{{"X", open}, {"Y", open}, {"Z", open}}));
}

// ---- random values

TEST_F(ClampFixture, RandomValueDrawsFromTheSharedGenerator) {
    // Two generators with the same seed give the same sequence. The values match only if
    // RandomValue uses the world's generator, takes one draw per call and passes Min and Max in
    // that order.
    world.Random().Seed(1234);
    engine::Random reference(1234);
    ClampVal range = Range(-2.5f, 7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(range.RandomValue(), reference.Range(-2.5f, 7.0f));
}

TEST_F(ClampFixture, RandomValueStaysBetweenTheBoundsInEitherOrder) {
    ClampVal point = Range(3, 3);
    ClampVal inverted = Range(10, 0);
    // These record whether values fell below 5 and from 5 upward, so a result stuck at one bound
    // fails even though it lies within the range.
    bool lowHalf = false, highHalf = false;
    for (int i = 0; i < 200; ++i) {
        // Equal bounds leave one possible value, so the result must be exactly 3.
        EXPECT_EQ(point.RandomValue(), 3.0f);
        float v = inverted.RandomValue();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 10.0f);
        (v < 5 ? lowHalf : highHalf) = true;
    }
    EXPECT_TRUE(lowHalf && highHalf);
}

}  // namespace
