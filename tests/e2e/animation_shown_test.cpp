// The shipped game's animation as the renderer draws it, over one level played by the computer player:
// each finale tap's "ZoomInOut" narrows the main camera's drawn field of view and gives it back, each
// ball the machine takes squashes the machine's visual, and none of it reaches what the game reads.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/camera.h"
#include "engine/render/animated_pose.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay.h"
#include "game/game_components.h"
#include "tests/engine/store/store_fixture.h"

namespace {

using engine::render::Mat4;

float ColumnLength(const Mat4& m, int column) {
    return std::sqrt(m.At(0, column) * m.At(0, column) + m.At(1, column) * m.At(1, column) + m.At(2, column) * m.At(2, column));
}

struct Seen {
    int zoomFrames = 0;
    float narrowestZoom = 1000;       // drawn field of view while the camera's animator zooms
    int followFramesAfterZoom = 0;
    int followFramesOff = 0;          // drawn field of view not the camera's own while following
    float cameraFovMin = 1000, cameraFovMax = -1000;  // the camera's own value, which the game's rays use, over the zooms
    int takeFrames = 0;
    float flattestTake = 1000;        // drawn height over the game's height, of the machine's visual
    int machinesWithVisual = 0;
};

void Observe(engine::World& world, Seen& seen) {
    const engine::AnimatedOffsets* offsets = engine::AnimatedOffsetsOf(world);
    if (const engine::Camera* camera = engine::Camera::Main(world)) {
        const engine::Animator* animator = camera->GetComponent<engine::Animator>();
        const float shown = engine::render::ShownFieldOfView(offsets, *camera);
        // From the first zoom on: the shooting view, which narrows the camera itself, is over by then.
        if (seen.zoomFrames > 0 || (animator && animator->IsInState("Zoom"))) {
            seen.cameraFovMin = std::min(seen.cameraFovMin, camera->FieldOfView());
            seen.cameraFovMax = std::max(seen.cameraFovMax, camera->FieldOfView());
        }
        if (animator && animator->IsInState("Zoom")) {
            ++seen.zoomFrames;
            seen.narrowestZoom = std::min(seen.narrowestZoom, shown - camera->FieldOfView());
        } else if (seen.zoomFrames > 0) {
            ++seen.followFramesAfterZoom;
            if (shown != camera->FieldOfView()) ++seen.followFramesOff;
        }
    }
    const engine::GameObject* machine = world.FindWithTag("BasketVacuumMachine");
    if (!machine) return;
    const engine::Animator* animator = machine->GetComponent<engine::Animator>();
    if (!animator || !animator->IsInState("Take")) return;
    ++seen.takeFrames;
    // Every mesh under the machine: the flattest drawn against its own pose.
    std::vector<const engine::MeshRenderer*> meshes;
    for (const auto& object : world.Objects()) {
        if (!object->ActiveInHierarchy() || !object->GetTransform().IsChildOf(machine->GetTransform())) continue;
        if (const auto* mesh = object->GetComponent<engine::MeshRenderer>()) meshes.push_back(mesh);
    }
    if (!meshes.empty()) ++seen.machinesWithVisual;
    for (const engine::MeshRenderer* mesh : meshes) {
        const engine::Transform& t = mesh->GetTransform();
        const Mat4 plain = Mat4::Pose(t.Position(), t.Rotation(), t.LossyScale());
        const Mat4 shown = engine::render::ShownModel(offsets, t);
        seen.flattestTake = std::min(seen.flattestTake, ColumnLength(shown, 1) / ColumnLength(plain, 1));
    }
}

TEST(AnimationShown, ZoomInOutAndTheMachinesTakeShowOnScreenAndLeaveTheGameAlone) {
    const test_support::TempDir dir;
    Autoplay player({.skill = 1, .seed = 3});
    Seen seen;
    engine::RuntimeOptions options;
    options.seed = 3;
    options.dataDir = dir.Path().string();
    options.screenSize = {540, 960};
    options.maxSeconds = 180;
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.beforeFrame = [&](engine::World& world) { player.BeforeFrame(world); };
    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    // Until the finale's zooms are over and the camera has followed for a second.
    while (runtime.Step()) {
        Observe(runtime.GetWorld(), seen);
        if (seen.zoomFrames > 0 && seen.followFramesAfterZoom > 60) break;
    }
    EXPECT_GT(seen.takeFrames, 0) << "the machine took no ball";
    EXPECT_EQ(seen.machinesWithVisual, seen.takeFrames);
    EXPECT_LT(seen.flattestTake, 0.85f) << "the take squashes the machine's visual";
    ASSERT_GT(seen.zoomFrames, 0) << "no finale tap zoomed";
    EXPECT_LT(seen.narrowestZoom, -5) << "degrees narrower than the camera's own";
    EXPECT_GT(seen.followFramesAfterZoom, 60);
    EXPECT_EQ(seen.followFramesOff, 0) << "the field of view comes back once the zoom ends";
    EXPECT_EQ(seen.cameraFovMin, seen.cameraFovMax) << "the camera's own field of view never moves";
}

}  // namespace

namespace {

// A curve whose path names nothing is only logged when its state plays; here every path of every
// animator in the shipped scene, the layouts not yet shown included, must name an object.
TEST(AnimationShown, EveryCurvePathOfTheShippedSceneNamesAnObject) {
    const test_support::TempDir dir;
    engine::RuntimeOptions options;
    options.dataDir = dir.Path().string();
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    engine::Runtime runtime(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    int animated = 0;
    for (const auto& object : runtime.GetWorld().Objects()) {
        const engine::Animator* animator = object->GetComponent<engine::Animator>();
        if (!animator) continue;
        const engine::AnimatorControllerLoad load = engine::LoadAnimatorController(animator->Controller());
        ASSERT_TRUE(load.Ok()) << load.error;
        for (const std::string& path : load.controller->curveTargets) {
            ++animated;
            EXPECT_TRUE(path.empty() || object->GetTransform().Find(path))
                << object->Path() << " (" << animator->Controller() << "): no object at \"" << path << "\"";
        }
    }
    EXPECT_GT(animated, 0);
}

}  // namespace
