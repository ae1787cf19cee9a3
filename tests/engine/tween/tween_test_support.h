// Shared helpers for the tween tests: a world with one target and vector comparisons.
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

namespace engine::testing {

constexpr float kFrame = 1.0f / 60.0f;

// Each axis is held to the tolerance on its own, so the bound is a box and not a distance. A NaN
// component fails, because no comparison with NaN is true. Returning an AssertionResult lets
// EXPECT_TRUE print both vectors.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Euler angles compared modulo 360.
inline ::testing::AssertionResult SameAngles(Vector3 actual, Vector3 expected, float tolerance = 0.05f) {
    // The shortest way round makes 359.98 and 0.02 only 0.04 apart, within the default 0.05. Axes
    // are compared one by one, so two triples that reach the same rotation by different angles
    // still count as unequal.
    if (std::fabs(mathf::DeltaAngle(actual.x, expected.x)) <= tolerance &&
        std::fabs(mathf::DeltaAngle(actual.y, expected.y)) <= tolerance &&
        std::fabs(mathf::DeltaAngle(actual.z, expected.z)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "angles (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") are not (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

// Members initialise in declaration order, and object and transform refer into world, so world has
// to stay first.
struct TweenFixture : ::testing::Test {
    World world;
    GameObject& object = world.CreateGameObject("Target");
    Transform& transform = object.GetTransform();

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(kFrame);
    }
    // Gives 0 when the world has no TweenSystem, so a test can ask before one exists.
    std::size_t Active() {
        TweenSystem* system = world.GetSystem<TweenSystem>();
        return system ? system->ActiveCount() : 0;
    }
};

}  // namespace engine::testing
