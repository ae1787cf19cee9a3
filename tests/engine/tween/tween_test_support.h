// Shared helpers for the tween tests: a world with one target and vector comparisons.
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

namespace test_support {

// Gives tween tests a fixed time step, comparisons that print both vectors on failure, and a
// fixture holding a world with one target. A test starts tweens on the fixture's transform,
// advances the world with Frames and reads the result back. Sixty frames make one second, so a
// tween of 0.5 s takes 30.
constexpr float kFrame = 1.0f / 60.0f;

// Each component is compared by itself, with the tolerance included. A NaN fails, because its
// comparison is false.
inline ::testing::AssertionResult Near(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Euler angles compared modulo 360.
inline ::testing::AssertionResult SameAngles(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 0.05f) {
    if (std::fabs(engine::mathf::DeltaAngle(actual.x, expected.x)) <= tolerance &&
        std::fabs(engine::mathf::DeltaAngle(actual.y, expected.y)) <= tolerance &&
        std::fabs(engine::mathf::DeltaAngle(actual.z, expected.z)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "angles (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") are not (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

// The members initialise in the order they are declared: world has to come first, because object
// is created from it and transform from object.
struct TweenFixture : ::testing::Test {
    engine::World world;
    engine::GameObject& object = world.CreateGameObject("Target");
    engine::Transform& transform = object.GetTransform();

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(kFrame);
    }
    std::size_t Active() {
        // A world without a tween system counts as having no active tweens.
        engine::TweenSystem* system = world.GetSystem<engine::TweenSystem>();
        return system ? system->ActiveCount() : 0;
    }
};

}  // namespace test_support
