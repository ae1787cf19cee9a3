/*
 * Checks sampled curves: a straight segment raised by a parabola, quadratic Bezier curves and the
 * involute of a circle. Tables pair named inputs with expected points, and one parameterized test
 * per table compares them within a fixed tolerance. Plain tests cover what a table shows badly,
 * such as an exact end point or the reuse of storage. The sampled lists leave out the start, so
 * index i of n points lies at t = (i + 1) / n.
 */
#include "game/util/dorrans_math.h"

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
// For readable failures.
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace engine

namespace {

using engine::Vector3;
using Ortelune::DorransMath;
using Points = std::vector<Vector3>;

// An absolute bound per coordinate. It suits the small values used here; coordinates in the
// thousands have float steps wider than this.
constexpr float kTolerance = 1e-5f;

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// The size check is an ASSERT, which leaves this helper at once, so the loop cannot read past the
// shorter list. It does not end the calling test.
void ExpectPoints(const Points& actual, const Points& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) ExpectNear(actual[i], expected[i], what);
}

// ---- ParabolaPoints

struct ParabolaPointsCase {
    const char* name;
    Vector3 start, end;
    // Rise over the straight segment at t = 0.5; a negative value bends the path down.
    float height;
    int resolution;
    Points expected;
};

class ParabolaPointsTable : public ::testing::TestWithParam<ParabolaPointsCase> {};

TEST_P(ParabolaPointsTable, SamplesAfterTheStartUpToTheEnd) {
    const auto& c = GetParam();
    ExpectPoints(DorransMath::ParabolaPoints(c.start, c.end, c.height, c.resolution), c.expected, c.name);
}

// Each y is the segment's own y plus 4 * height * t * (1 - t). In quarter_steps, t = 0.25 gives 4
// * 1 * 0.25 * 0.75 = 0.75. On the slope the middle is 1 from the segment plus 1 from the bump, so
// 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParabolaPointsTable,
    ::testing::Values(
        ParabolaPointsCase{"one_point_is_the_end", {0, 0, 0}, {2, 4, 6}, 5, 1, {{2, 4, 6}}},
        ParabolaPointsCase{"apex_at_half_way", {0, 0, 0}, {4, 0, 0}, 1, 2, {{2, 1, 0}, {4, 0, 0}}},
        ParabolaPointsCase{"no_height_is_the_straight_segment", {0, 0, 0}, {4, 8, -4}, 0, 4,
                           {{1, 2, -1}, {2, 4, -2}, {3, 6, -3}, {4, 8, -4}}},
        ParabolaPointsCase{"quarter_steps", {0, 0, 0}, {8, 0, 0}, 1, 4,
                           {{2, 0.75f, 0}, {4, 1, 0}, {6, 0.75f, 0}, {8, 0, 0}}},
        ParabolaPointsCase{"slope_keeps_and_gets_the_bump", {0, 0, 0}, {0, 2, 4}, 1, 2, {{0, 2, 2}, {0, 2, 4}}},
        ParabolaPointsCase{"negative_height_bends_down", {0, 0, 0}, {2, 0, 2}, -2, 2, {{1, -2, 1}, {2, 0, 2}}},
        ParabolaPointsCase{"zero_resolution_is_empty", {0, 0, 0}, {1, 1, 1}, 3, 0, {}},
        ParabolaPointsCase{"negative_resolution_is_empty", {0, 0, 0}, {1, 1, 1}, 3, -3, {}}),
    [](const auto& info) { return info.param.name; });

TEST(ParabolaPoints, HundredPointPathStartsOneStepOutAndEndsExactlyAtTheEnd) {
    Vector3 start{1.5f, 0.25f, -3}, end{-2.75f, 1.125f, 7.3f};
    Points path = DorransMath::ParabolaPoints(start, end, 2.5f, 100);
    ASSERT_EQ(path.size(), 100u);
    EXPECT_EQ(path.back(), end);  // t = 1 exactly: no bump and no drift
    // Exact equality needs the first sample's t to be the same float as 0.01f.
    EXPECT_EQ(path.front(), DorransMath::ParabolaPoint(start, end, 2.5f, 0.01f));
    // Index 49 is the fiftieth sample, t = 50 / 100 = 0.5, because the start is not in the list.
    ExpectNear(path[49], DorransMath::ParabolaPoint(start, end, 2.5f, 0.5f), "apex");
    // The middle must top both flanks although the end lies higher than the start: y is about 3.19
    // here, against 2.09 at t = 0.21 and 2.50 at t = 0.81.
    EXPECT_GT(path[49].y, path[20].y);
    EXPECT_GT(path[49].y, path[80].y);
}

TEST(ParabolaPoints, RefillingAKeptListReusesItsStorage) {
    Points path;
    DorransMath::ParabolaPoints({0, 0, 0}, {1, 0, 5}, 2, 100, path);
    const Vector3* storage = path.data();
    DorransMath::ParabolaPoints({3, 1, 0}, {0, 0, 9}, 1, 100, path);
    // Both fills hold 100 points, so the second needs no larger buffer; a changed pointer would
    // mean the list was reallocated or replaced.
    EXPECT_EQ(path.data(), storage);
    // Also shows that the old points were dropped and not appended to, since the sizes must match.
    EXPECT_EQ(path, DorransMath::ParabolaPoints({3, 1, 0}, {0, 0, 9}, 1, 100));
}

// ---- ParabolaPoint

struct ParabolaPointCase {
    const char* name;
    Vector3 start, end;
    float height, t;
    Vector3 expected;
};

class ParabolaPointTable : public ::testing::TestWithParam<ParabolaPointCase> {};

TEST_P(ParabolaPointTable, RaisesTheSegmentByTheProfile) {
    const auto& c = GetParam();
    ExpectNear(DorransMath::ParabolaPoint(c.start, c.end, c.height, c.t), c.expected, c.name);
}

// Outside 0 to 1 the position along the segment stops at the nearer end while the bump keeps
// following its formula. At t = 1.5, x stays 4 and y is 4 * 2 * 1.5 * -0.5 = -6; at t = -0.5, y is
// 1 - 6 = -5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParabolaPointTable,
    ::testing::Values(
        ParabolaPointCase{"start_at_zero", {1, 2, 3}, {5, 6, 7}, 4, 0, {1, 2, 3}},
        ParabolaPointCase{"height_above_the_midpoint", {0, 0, 0}, {2, 2, 0}, 3, 0.5f, {1, 4, 0}},
        ParabolaPointCase{"end_at_one", {1, 2, 3}, {5, 6, 7}, 4, 1, {5, 6, 7}},
        ParabolaPointCase{"past_the_end_sinks_by_three_heights", {0, 0, 0}, {4, 0, 0}, 2, 1.5f, {4, -6, 0}},
        ParabolaPointCase{"before_the_start_sinks_too", {1, 1, 1}, {4, 0, 0}, 2, -0.5f, {1, -5, 1}},
        ParabolaPointCase{"negative_height_dips", {0, 0, 0}, {2, 0, 0}, -2, 0.5f, {1, -2, 0}}),
    [](const auto& info) { return info.param.name; });

// ---- GetParabolaPoints

struct BezierCase {
    const char* name;
    // Holds the finished result instead of the inputs, so that the control-point and height
    // overloads can share one table. The calls run while the cases are built, before the test
    // body.
    Points actual;
    Points expected;
};

class GetParabolaPointsTable : public ::testing::TestWithParam<BezierCase> {};

TEST_P(GetParabolaPointsTable, SamplesTheQuadraticCurveWithoutItsStart) {
    ExpectPoints(GetParam().actual, GetParam().expected, GetParam().name);
}

// The start, control point and end weigh (1 - t)^2, 2t(1 - t) and t^2. The height form matches a
// control point midway in x and z with y = height, so height is not the peak: with raised ends the
// middle y is 0.25 * 2 + 0.5 * 10 + 0.25 * 4 = 6.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetParabolaPointsTable,
    ::testing::Values(
        BezierCase{"control_point_one_sample_is_the_end",
                   DorransMath::GetParabolaPoints(Vector3{0, 0, 0}, Vector3{9, 9, 9}, Vector3{2, 3, 4}, 1), {{2, 3, 4}}},
        BezierCase{"control_point_middle_is_a_quarter_half_quarter",
                   DorransMath::GetParabolaPoints(Vector3{0, 0, 0}, Vector3{1, 2, 0}, Vector3{2, 0, 0}, 2),
                   {{1, 1, 0}, {2, 0, 0}}},
        BezierCase{"control_point_on_the_line_gives_even_steps",
                   DorransMath::GetParabolaPoints(Vector3{0, 0, 0}, Vector3{2, 0, 0}, Vector3{4, 0, 0}, 4),
                   {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}},
        BezierCase{"control_point_zero_quality_is_empty",
                   DorransMath::GetParabolaPoints(Vector3{0, 0, 0}, Vector3{1, 1, 1}, Vector3{2, 0, 0}, 0), {}},
        BezierCase{"height_is_the_control_points_y_so_the_apex_is_half",
                   DorransMath::GetParabolaPoints(Vector3{0, 0, 0}, Vector3{4, 0, 2}, 6.0f, 2), {{2, 3, 1}, {4, 0, 2}}},
        BezierCase{"height_with_raised_ends_mixes_their_y",
                   DorransMath::GetParabolaPoints(Vector3{0, 2, 0}, Vector3{2, 4, 4}, 10.0f, 2),
                   {{1, 6.5f, 2}, {2, 4, 4}}},
        BezierCase{"height_zero_quality_is_empty", DorransMath::GetParabolaPoints(Vector3{0, 0, 0}, Vector3{4, 0, 2}, 6.0f, 0),
                   {}},
        BezierCase{"height_negative_quality_is_empty",
                   DorransMath::GetParabolaPoints(Vector3{0, 0, 0}, Vector3{4, 0, 2}, 6.0f, -2), {}}),
    [](const auto& info) { return info.param.name; });

TEST(GetParabolaPoints, AccumulatedStepsEndNearTheEnd) {
    Vector3 a{0, 0, 0}, b{5, 10, 0}, c{10, 0, 3};
    Points curve = DorransMath::GetParabolaPoints(a, b, c, 10);
    ASSERT_EQ(curve.size(), 10u);
    // Compared within the tolerance, because ten float steps of 0.1 need not add up to exactly 1.
    ExpectNear(curve.back(), c, "last point");
    ExpectNear(curve[4], a * 0.25f + b * 0.5f + c * 0.25f, "midpoint");
}

// ---- Involute of a circle

struct InvoluteCase {
    const char* name;
    float a, b, theta;
    Vector3 expected;  // X, Y, Z
};

class InvoluteTable : public ::testing::TestWithParam<InvoluteCase> {};

// The single-axis functions, the flat form and the spatial form are held to the same expected
// values, so a change to one of them alone shows up here.
TEST_P(InvoluteTable, UnrollsTheCircle) {
    const auto& c = GetParam();
    EXPECT_NEAR(DorransMath::InvoluteOfCircleX(c.a, c.theta), c.expected.x, kTolerance);
    EXPECT_NEAR(DorransMath::InvoluteOfCircleY(c.a, c.theta), c.expected.y, kTolerance);
    EXPECT_NEAR(DorransMath::InvoluteOfCircleZ(c.b, c.theta), c.expected.z, kTolerance);
    engine::Vector2 flat = DorransMath::InvoluteOfCircle(c.a, c.theta);
    EXPECT_NEAR(flat.x, c.expected.x, kTolerance);
    EXPECT_NEAR(flat.y, c.expected.y, kTolerance);
    ExpectNear(DorransMath::InvoluteOfCircle(c.a, c.b, c.theta), c.expected, c.name);
}

constexpr float kPi = std::numbers::pi_v<float>;

// X is a * (cos + theta * sin), Y is a * (sin - theta * cos) and Z is b * theta, in radians. For
// half_turn, cos is -1 and sin is 0, which gives 2 * -1 = -2, 2 * pi and -1 * pi.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvoluteTable,
    ::testing::Values(InvoluteCase{"starts_on_the_circle", 2, 3, 0, {2, 0, 0}},
                      InvoluteCase{"quarter_turn", 1, 3, kPi / 2, {kPi / 2, 1, 3 * kPi / 2}},
                      InvoluteCase{"half_turn", 2, -1, kPi, {-2, 2 * kPi, -kPi}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
