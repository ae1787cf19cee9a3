#include "game/services/sound.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/store/preferences_store.h"
#include "game/save/save_manager.h"
#include "trace_capture.h"

namespace {

using engine::SoundEffect;
using nlohmann::json;
using test_support::TraceCapture;

// Remembers what reached the audio output.
class RecordingAudio final : public engine::AudioBackend {
public:
    explicit RecordingAudio(std::vector<engine::PlayRequest>& played) : _played(played) {}
    void Play(const engine::PlayRequest& request) override { _played.push_back(request); }

private:
    std::vector<engine::PlayRequest>& _played;
};

class SoundService : public ::testing::Test {
protected:
    SoundService() {
        engine::SetPreferences(engine::OpenMemoryStore());
        engine::SetAudioBackend(std::make_unique<RecordingAudio>(played));
    }
    ~SoundService() override {
        engine::SetAudioBackend(nullptr);
        engine::SetPreferences(nullptr);
    }

    std::vector<engine::PlayRequest> played;
};

std::vector<json> Names(std::initializer_list<const char*> names) {
    std::vector<json> events;
    for (const char* name : names) events.push_back(json{{"name", name}});
    return events;
}

// The settings record is read at each request: turning sound off silences the next one at once, and
// turning it back on brings them back, with no trace event in between.
TEST_F(SoundService, FollowsTheSettingsRecordAtEveryRequest) {
    engine::World world;
    SaveManager& save = world.CreateGameObject("Save").AddComponent<SaveManager>();
    TraceCapture trace;
    Sound::Play(SoundEffect::Join);
    save.SettingsState.IsSoundOn(false);
    Sound::Play(SoundEffect::Shot);
    world.Frame(1.0f / 60);
    Sound::Play(SoundEffect::Basket);
    save.SettingsState.IsSoundOn(true);
    Sound::Play(SoundEffect::Win);
    EXPECT_EQ(trace.Take("sound"), Names({"join", "win"}));
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].effect, SoundEffect::Join);
    EXPECT_EQ(played[1].effect, SoundEffect::Win);
}

// Many of one kind in a frame are one; other kinds and the next frame are not held back.
TEST_F(SoundService, PlaysEachEffectOnceAFrame) {
    engine::World world;
    TraceCapture trace;
    for (int i = 0; i < 5; ++i) Sound::Play(SoundEffect::Join);
    Sound::Play(SoundEffect::Hit);
    Sound::Play(SoundEffect::Tap, 1.5f);
    world.Frame(1.0f / 60);
    Sound::Play(SoundEffect::Join);
    EXPECT_EQ(trace.Take("sound"), Names({"join", "hit", "tap", "join"}));
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[2].rate, 1.5f);

    // A new world starts with nothing played.
    engine::World next;
    Sound::Play(SoundEffect::Join);
    EXPECT_EQ(trace.Take("sound"), Names({"join"}));
}

}  // namespace
