// A hidden SDL window with a GL 3.3 core context, a renderer and an off-screen target, and a world with
// every engine system on it; a test loads a scene, runs frames and reads back what was drawn.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/camera.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/gl.h"
#include "engine/render/render.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "tests/engine/render/png_reader.h"
#include "tests/engine/render/virtual_display.h"

namespace render_test {

class GlFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 270, kHeight = 480;

    void SetUp() override {
        REQUIRE_DISPLAY();
        engine::SdlWindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        std::string error;
        platform = engine::SdlPlatform::Open(options, error);
        ASSERT_NE(platform, nullptr) << error;
        renderer = engine::Renderer::Create(error);
        ASSERT_NE(renderer, nullptr) << error;
        target = engine::OffscreenTarget::Create(kWidth, kHeight, error);
        ASSERT_NE(target, nullptr) << error;
        world = std::make_unique<engine::World>();
        world->Input().screenSize = {kWidth, kHeight};
        engine::InstallEngine(*world);
    }
    void TearDown() override {
        world.reset();
        target.reset();
        renderer.reset();
        platform.reset();
    }

    void Load(std::string_view sceneText) {
        engine::SceneLoadResult result = engine::LoadSceneText(*world, sceneText, "test.json");
        ASSERT_TRUE(result.Ok()) << result.error;
    }
    // Runs frames, draws the world as the last one left it, as a host does, and reads the picture.
    Picture Frames(int count = 1) {
        for (int i = 0; i < count; ++i) world->Frame(1.0f / 60.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
        renderer->Draw(*world, kWidth, kHeight);
        Picture picture;
        picture.width = kWidth;
        picture.height = kHeight;
        engine::ReadPixels(target->Framebuffer(), kWidth, kHeight, picture.rgba);
        return picture;
    }
    // The picture pixel under a world point, through the engine camera's own mapping.
    static engine::Color Under(const Picture& picture, engine::Vector3 worldPoint) {
        const engine::Vector3 p = engine::Camera::Main()->WorldToScreenPoint(worldPoint);
        const int x = static_cast<int>(p.x), y = kHeight - 1 - static_cast<int>(p.y);
        EXPECT_TRUE(p.z > 0 && x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "off screen: " << p.x << " " << p.y;
        return picture.At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
    }

    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::OffscreenTarget> target;
    std::unique_ptr<engine::World> world;
};

}  // namespace render_test
