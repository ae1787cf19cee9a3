/*
 * Checks Evaluate, which turns an ease and a progress value into an eased value, through two
 * parameterised suites. The first compares single points of the curves with expected numbers,
 * including progress below 0 and above 1. The second runs over a list of eases and requires each
 * to start at 0 and end at 1, so that a finished tween lands on its target.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/tween/tween.h"

namespace engine {
namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchTheCurve) {
    // The tolerance leaves room for float rounding in the curves that use a sine or a cubic.
    EXPECT_NEAR(Evaluate(GetParam().ease, GetParam().t), GetParam().expected, 1e-5f);
}

// The OutQuad rows follow 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375. OutBack passes 1 on
// its way, which shows that the progress is clamped but the result is not.
INSTANTIATE_TEST_SUITE_P(Curves, EaseValues,
                         ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f},
                                           EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                                           EaseCase{Ease::OutQuad, 0.25f, 0.4375f},
                                           EaseCase{Ease::InQuad, 0.5f, 0.25f},
                                           EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                                           EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                                           EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                                           EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                                           EaseCase{Ease::InOutSine, 0.25f, 0.1464466f},
                                           EaseCase{Ease::InOutSine, 0.5f, 0.5f},
                                           // progress outside 0..1 is clamped
                                           EaseCase{Ease::OutQuad, -1.0f, 0.0f},
                                           EaseCase{Ease::OutQuad, 2.0f, 1.0f}));

class EaseEnds : public ::testing::TestWithParam<Ease> {};

TEST_P(EaseEnds, StartAtZeroEndAtOne) {
    EXPECT_FLOAT_EQ(Evaluate(GetParam(), 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(GetParam(), 1.0f), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(AllEases, EaseEnds,
                         ::testing::Values(Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                                           Ease::OutBack, Ease::InOutSine));

}  // namespace
}  // namespace engine
