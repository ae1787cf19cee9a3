// Rotation shakes: the drawn segments, and the shake as the target sees it.
#include <cmath>
#include <string>
#include <vector>

#include "tween_test_support.h"

namespace engine {
namespace {

using test_support::kFrame;
using test_support::Near;
using test_support::TweenFixture;

// Checks how a rotation shake is cut into swings and how it moves a transform. BuildShake fills
// two parallel lists, the offset of each segment and the fraction of the duration at which it
// ends. The tests call it directly with seeded generators to pin segment counts, timing,
// magnitudes and directions. The later tests run DoShakeRotation in a world frame by frame,
// checking that the target returns to its start and that the world's seed decides the motion. The
// order of random draws matters throughout, since changing it changes every seeded shake.
struct SegmentCase {
    const char* name;
    float duration;
    int vibrato;
    bool fadeOut;
    std::vector<float> ends;
};

class ShakeSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(ShakeSegments, CountAndTiming) {
    const SegmentCase& c = GetParam();
    Random random(1);
    std::vector<Vector3> offsets;
    std::vector<float> ends;
    detail::BuildShake(random, c.duration, 3, c.vibrato, 90, c.fadeOut, offsets, ends);
    // Both sizes are asserted, not merely expected, because the loop indexes the two lists
    // together and back() needs an element.
    ASSERT_EQ(ends.size(), c.ends.size());
    ASSERT_EQ(offsets.size(), c.ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) EXPECT_NEAR(ends[i], c.ends[i], 1e-6f) << "segment " << i;
    // The closing zero offset is what brings the target back to its starting rotation.
    EXPECT_EQ(offsets.back(), Vector3::Zero());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShakeSegments,
    ::testing::Values(
        // int(10 * 0.55) = 5 segments lasting 1, 2, 3, 4, 5 parts of 15
        SegmentCase{"fade_out_grows_segments", 0.55f, 10, true, {1 / 15.f, 3 / 15.f, 6 / 15.f, 10 / 15.f, 1}},
        SegmentCase{"no_fade_equal_segments", 0.4f, 10, false, {0.25f, 0.5f, 0.75f, 1}},
        SegmentCase{"at_least_two_segments", 0.1f, 10, true, {1 / 3.f, 1}},
        SegmentCase{"quarter_second_gives_two", 0.25f, 10, true, {1 / 3.f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShakeOffsets, FadeOutLowersTheMagnitudeBySteps) {
    Random random(3);
    std::vector<Vector3> offsets;
    std::vector<float> ends;
    detail::BuildShake(random, 0.5f, 4, 10, 90, true, offsets, ends);  // 5 segments: 4, 3.2, 2.4, 1.6, then 0
    ASSERT_EQ(offsets.size(), 5u);
    // The loop leaves out the fifth segment: the formula would give 0.8 there, but the last offset
    // is zero.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(offsets[i].Magnitude(), 4 - 0.8f * static_cast<float>(i), 1e-4f) << "segment " << i;
}

// With no randomness each angle is the one before minus 180 degrees, so swing 1 is the negative of
// swing 0 and swing 2 repeats it. Fade-out is off, since shrinking magnitudes would spoil that
// equality. The fourth segment is the closing zero.
TEST(ShakeOffsets, WithoutRandomnessEachSwingReversesTheLast) {
    Random random(5);
    std::vector<Vector3> offsets;
    std::vector<float> ends;
    detail::BuildShake(random, 0.4f, 10, 10, 0, false, offsets, ends);
    ASSERT_EQ(offsets.size(), 4u);
    EXPECT_NEAR(offsets[0].Magnitude(), 10, 1e-4f);
    EXPECT_NEAR(offsets[0].z, 0, 1e-5f);  // no tilt about up: the swing stays in the X/Y plane
    EXPECT_TRUE(Near(offsets[1], -offsets[0]));
    EXPECT_TRUE(Near(offsets[2], offsets[0]));
}

// A second generator with the same seed repeats the draws by hand, so both their order and their
// ranges are pinned. Three segments mean two drawn swings and the closing zero.
TEST(ShakeOffsets, DrawsTheAngleThenTheTiltForEachSwing) {
    Random random(11), replay(11);
    std::vector<Vector3> offsets;
    std::vector<float> ends;
    detail::BuildShake(random, 0.3f, 2, 10, 90, false, offsets, ends);  // 3 segments
    auto swing = [](float degrees, Quaternion tilt) {
        return tilt * Vector3(2 * std::cos(degrees * kDeg2Rad), 2 * std::sin(degrees * kDeg2Rad), 0);
    };
    float a0 = replay.Range(0.0f, 360.0f);
    Quaternion tilt0 = Quaternion::AngleAxis(replay.Range(-90.0f, 90.0f), Vector3::Up());
    // A swing heads opposite to the last one, give or take 90 degrees: after an angle of 30, a
    // draw of 20 gives -130.
    float a1 = a0 - 180 + replay.Range(-90.0f, 90.0f);
    Quaternion tilt1 = Quaternion::AngleAxis(replay.Range(-90.0f, 90.0f), Vector3::Up());
    EXPECT_TRUE(Near(offsets[0], swing(a0, tilt0)));
    EXPECT_TRUE(Near(offsets[1], swing(a1, tilt1)));
}

using ShakeRotation = TweenFixture;

TEST_F(ShakeRotation, SwingsAndEndsOnTheStartRotation) {
    transform.EulerAngles({0, 90, 0});  // the shake works on the child's own, local rotation
    Transform& camera = world.CreateGameObject("Camera", &transform).GetTransform();
    camera.LocalEulerAngles({10, 20, 5});
    const Quaternion start = camera.LocalRotation();
    DoShakeRotation(camera, 0.55f, 3, 10, 90, true);
    float widest = 0;
    // Stops at frame 32, one short of the end, so that the widest swing is measured while the
    // shake still runs.
    for (int frame = 1; frame < 33; ++frame) {
        Frames(1);
        Vector3 e = camera.LocalEulerAngles();
        // DeltaAngle measures the deviation across the 0/360 seam; plain subtraction would report
        // a small swing below zero as nearly a full turn.
        widest = std::max({widest, std::fabs(mathf::DeltaAngle(10, e.x)), std::fabs(mathf::DeltaAngle(20, e.y)),
                           std::fabs(mathf::DeltaAngle(5, e.z))});
    }
    // The lower bound proves the camera really moved; the upper one is the strength of 3 degrees
    // plus some slack for rounding.
    EXPECT_GT(widest, 1.0f);
    EXPECT_LE(widest, 3.01f);
    Frames(1);  // 33 frames = 0.55 s
    EXPECT_EQ(Active(), 0u);
    Quaternion end = camera.LocalRotation();
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 rather than the components.
    EXPECT_NEAR(std::fabs(end.x * start.x + end.y * start.y + end.z * start.z + end.w * start.w), 1.0f, 1e-6f);
}

// Each run builds its own world, so the seed is the only difference. Sampling stops at 20 of the
// 33 frames, while the shake is still moving.
TEST(ShakeRotationSeeded, SameSeedSameShake) {
    auto run = [](std::uint32_t seed) {
        World world;
        world.Random().Seed(seed);
        Transform& t = world.CreateGameObject("Camera").GetTransform();
        DoShakeRotation(t, 0.55f, 3, 10, 90, true);
        std::vector<Vector3> angles;
        for (int i = 0; i < 20; ++i) {
            world.Frame(kFrame);
            angles.push_back(t.LocalEulerAngles());
        }
        return angles;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

}  // namespace
}  // namespace engine
