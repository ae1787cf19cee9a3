// The base of the game folders' test worlds: the real engine installed on a world of its own, scenes
// loaded from JSON text through the real loader, frames of 1/60 s, objects and components found by path,
// and the log kept off stderr (animators without a controller warn about their triggers). Each folder's
// fixture registers the component types it needs and builds its own scenes.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/log_capture.h"

namespace test_support {

class GameWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    GameWorld() { engine::InstallEngine(_world); }

    // `scene` as a scene file named `file` (for its messages).
    void LoadText(const std::string& scene, const char* file) {
        engine::SceneLoadResult loaded = engine::LoadSceneText(_world, scene, file);
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
    }
    void Frame(float seconds = kFrame) { _world.Frame(seconds); }
    void Frames(int count, float frame = kFrame) {
        for (int i = 0; i < count; ++i) _world.Frame(frame);
    }
    // Whole frames of 1/60 s, the nearest count to `seconds`.
    void RunSeconds(float seconds) {
        for (int frames = static_cast<int>(seconds * 60.0f + 0.5f); frames > 0; --frames) Frame();
    }

    engine::GameObject& Object(std::string_view path) const {
        engine::GameObject* object = _world.FindByPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    template <typename T>
    T& Get(std::string_view path) const {
        T* component = Object(path).GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }

    LogCapture _log;
    engine::World _world;
};

}  // namespace test_support
