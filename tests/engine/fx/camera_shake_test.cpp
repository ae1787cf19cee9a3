/*
 * Steps a World at sixty frames a second to check how long a camera shake lasts, how far and in
 * which direction it swings, and which of two overlapping shakes wins. Shake starts one, each
 * World::Frame advances it, and the result is read as an offset from the component. The camera's
 * own transform is left alone.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/fx/fx.h"

namespace engine::camera_shake_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void RunFor(World& world, float seconds) {
    // Adding a half before the cast rounds to the nearest frame count, so a quotient of 5.9999 for
    // 0.1 s still gives 6 frames.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) world.Frame(kFrame);
}

// The references point into the world, which must therefore be declared first. The camera is
// tilted and turned so that its view plane matches no world plane.
struct ShakeRig {
    World world;
    GameObject& camera = world.CreateGameObject("Camera");
    CameraShake& shake = camera.AddComponent<CameraShake>();
    ShakeRig() { camera.GetTransform().Rotation(Quaternion::Euler(32, 20, 0)); }
};

TEST(CameraShake, SwingsInTheViewPlaneWithinItsAmplitudeThenRestsAtExactlyZero) {
    ShakeRig rig;
    const Vector3 position{0, 11, -9};
    rig.camera.GetTransform().Position(position);
    RunFor(rig.world, 0.1f);
    EXPECT_EQ(rig.shake.Offset(), Vector3::Zero());

    rig.shake.Shake(0.4f, 0.3f);
    float largest = 0;
    int moving = 0;
    for (int frame = 0; frame < 17; ++frame) {  // 0.28 s: still inside the shake
        rig.world.Frame(kFrame);
        const Vector3 offset = CameraShake::OffsetOf(rig.shake);
        largest = std::max(largest, offset.Magnitude());
        if (offset.Magnitude() > 1e-4f) ++moving;
        EXPECT_NEAR(Vector3::Dot(offset, rig.camera.GetTransform().Forward()), 0, 1e-5f) << "across the view, never along it";
        // The bound allows for both axes of the view plane at full amplitude at once, about 0.57.
        EXPECT_LE(offset.Magnitude(), 0.4f * std::sqrt(2.0f));
        EXPECT_EQ(rig.camera.GetTransform().Position(), position) << "the camera itself never moves";
    }
    EXPECT_GT(moving, 12);
    EXPECT_GT(largest, 0.1f);
    EXPECT_TRUE(rig.shake.IsShaking());
    // Three more frames make 20, or 0.33 s, which is past the 0.3 s length.
    RunFor(rig.world, 0.05f);
    EXPECT_FALSE(rig.shake.IsShaking());
    EXPECT_EQ(rig.shake.Offset(), Vector3::Zero());
}

TEST(CameraShake, AWeakerShakeIsIgnoredAndAStrongerOneTakesOver) {
    ShakeRig rig;
    rig.shake.Shake(0.5f, 0.4f);
    RunFor(rig.world, 0.1f);
    rig.shake.Shake(0.05f, 1.0f);  // far weaker than what is left
    // This reaches 0.45 s, past the strong shake's 0.4 s. Had the weak one taken over, it would
    // run until 1.1 s.
    RunFor(rig.world, 0.35f);
    EXPECT_FALSE(rig.shake.IsShaking()) << "the weak one did not stretch the strong one";

    rig.shake.Shake(0.05f, 0.2f);
    RunFor(rig.world, 0.1f);
    rig.shake.Shake(0.5f, 0.5f);
    // The weak shake would have ended 0.1 s into this run, so shaking at its end proves the
    // takeover.
    RunFor(rig.world, 0.3f);
    EXPECT_TRUE(rig.shake.IsShaking()) << "the strong one runs its own length";
    RunFor(rig.world, 0.25f);
    EXPECT_FALSE(rig.shake.IsShaking());
}

TEST(CameraShake, NonsenseIsIgnoredAndADisabledShakeOffsetsNothing) {
    ShakeRig rig;
    // NaN compares false with everything, so a plain check for values of zero or less would let it
    // through.
    for (auto [amplitude, seconds] : {std::pair{0.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, 0.0f}, {std::nanf(""), 1.0f},
                                      {1.0f, std::nanf("")}, {INFINITY, 1.0f}}) {
        rig.shake.Shake(amplitude, seconds);
        EXPECT_FALSE(rig.shake.IsShaking()) << amplitude << " " << seconds;
    }
    rig.shake.Shake(0.3f, 1);
    RunFor(rig.world, 0.1f);
    ASSERT_NE(CameraShake::OffsetOf(rig.shake), Vector3::Zero());
    rig.shake.Enabled(false);
    EXPECT_EQ(CameraShake::OffsetOf(rig.shake), Vector3::Zero());
    // About 0.9 s of the shake were left, and enabling must not resume them.
    rig.shake.Enabled(true);
    EXPECT_FALSE(rig.shake.IsShaking()) << "disabling ends the shake";

    World world;
    GameObject& bare = world.CreateGameObject("NoShake");
    Component& plain = bare.AddComponent<ParticleSystem>();
    EXPECT_EQ(CameraShake::OffsetOf(plain), Vector3::Zero()) << "a camera without a shake";
}

}  // namespace
}  // namespace engine::camera_shake_test
