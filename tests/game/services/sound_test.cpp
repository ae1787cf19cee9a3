#include "game/services/sound.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/store/preferences_store.h"
#include "game/save/save_manager.h"
#include "tests/support/trace_capture.h"

namespace {

using nlohmann::json;
using test_support::TraceCapture;

// Remembers what reached the audio output.
class RecordingAudio final : public engine::AudioBackend {
public:
    RecordingAudio(std::vector<engine::PlayRequest>& played, std::vector<engine::SoundId>& music)
        : _played(played), _music(music) {}
    void Play(const engine::PlayRequest& request) override { _played.push_back(request); }
    void Music(engine::SoundId loop) override { _music.push_back(loop); }

private:
    std::vector<engine::PlayRequest>& _played;
    std::vector<engine::SoundId>& _music;
};

class SoundService : public ::testing::Test {
protected:
    SoundService() {
        engine::SetPreferences(engine::OpenMemoryStore());
        engine::SetAudioBackend(std::make_unique<RecordingAudio>(played, music));
    }
    ~SoundService() override {
        engine::SetAudioBackend(nullptr);
        engine::SetPreferences(nullptr);
    }

    std::vector<engine::PlayRequest> played;
    std::vector<engine::SoundId> music;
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
    EXPECT_EQ(trace.TakeEvents("sound"), Names({"join", "win"}));
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].sound, SoundIdOf(SoundEffect::Join));
    EXPECT_EQ(played[1].sound, SoundIdOf(SoundEffect::Win));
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
    EXPECT_EQ(trace.TakeEvents("sound"), Names({"join", "hit", "tap", "join"}));
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[2].rate, 1.5f);

    // A new world starts with nothing played.
    engine::World next;
    Sound::Play(SoundEffect::Join);
    EXPECT_EQ(trace.TakeEvents("sound"), Names({"join"}));
}

// The machine swallows balls in quick runs; its sound comes at most every kMachineGapSeconds, while
// the other effects may come every frame.
TEST_F(SoundService, TheMachineSoundsAtMostEveryGap) {
    engine::World world;
    TraceCapture trace;
    const int framesInGap = static_cast<int>(Sound::kMachineGapSeconds * 60);
    int machines = 0, joins = 0;
    for (int frame = 0; frame < 3 * framesInGap; ++frame) {
        const std::size_t before = played.size();
        Sound::Play(SoundEffect::Machine);
        machines += static_cast<int>(played.size() - before);
        Sound::Play(SoundEffect::Join);
        ++joins;
        world.Frame(1.0f / 60);
    }
    EXPECT_EQ(machines, 3) << "one at the start of each gap";
    EXPECT_EQ(trace.TakeEvents("sound").size(), static_cast<std::size_t>(machines + joins));
}

// The theme follows the music record, whatever the sound switch says: on by default, stopped the
// frame it goes off, back when it comes on, each change a `music` event; asking again while it plays
// changes nothing.
TEST_F(SoundService, TheMusicFollowsTheMusicRecord) {
    engine::World world;
    SaveManager& save = world.CreateGameObject("Save").AddComponent<SaveManager>();
    TraceCapture trace;
    save.SettingsState.IsSoundOn(false);
    Sound::FollowMusicSetting();
    Sound::FollowMusicSetting();
    EXPECT_EQ(music, std::vector<engine::SoundId>{ThemeMusic()});
    save.MusicSettings.IsMusicOn(false);
    Sound::FollowMusicSetting();
    save.MusicSettings.IsMusicOn(true);
    Sound::FollowMusicSetting();
    EXPECT_EQ(music, (std::vector<engine::SoundId>{ThemeMusic(), engine::kNoSound, ThemeMusic()}));
    EXPECT_EQ(trace.TakeEvents("music"),
              (std::vector<json>{json{{"playing", true}}, json{{"playing", false}}, json{{"playing", true}}}));
    EXPECT_TRUE(played.empty());
}

}  // namespace
