// The window's sound output through SDL: a device that runs, and none at all. SDL's "disk" driver
// stands in for a sound card (it runs the audio callback on its own thread at the real rate and
// writes what it gets to a file); a driver name SDL does not know stands for a machine without one.
#include "engine/platform/sdl_audio.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/mixer.h"

#include "tests/engine/audio/test_sounds.h"
#include "tests/engine/store/store_fixture.h"

namespace {

// Sets an environment variable for the test's length.
class Setting {
public:
    Setting(const char* name, const std::string& value) : _name(name) {
        if (const char* was = std::getenv(name)) _was = was;
        ::setenv(name, value.c_str(), 1);
    }
    ~Setting() {
        if (_was.empty()) ::unsetenv(_name);
        else ::setenv(_name, _was.c_str(), 1);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    const char* _name;
    std::string _was;
};

int Warnings(const test_support::LogCapture& log) {
    int count = 0;
    for (const std::string& line : log.lines) count += line.rfind("warning: ", 0) == 0 ? 1 : 0;
    return count;
}

// What the game thread asks for is mixed on the audio thread and reaches the device, within range.
TEST(SdlAudio, ADeviceThatRunsPlaysTheRequestsWithoutAWord) {
    const test_support::TempDir dir;
    const std::string file = (dir.Path() / "out.raw").string();
    const Setting driver("SDL_AUDIODRIVER", "disk"), output("SDL_DISKAUDIOFILE", file);
    test_support::LogCapture log;
    std::unique_ptr<engine::SdlAudio> audio = engine::SdlAudio::Start(test_support::TestSounds());
    ASSERT_TRUE(audio->WaitUntilStarted());
    audio->Music(test_support::kHum);
    // More than the queue holds at once, while the callback mixes them on its thread.
    for (int i = 0; i < 200; ++i) {
        audio->Play({i % test_support::kHum, 1.0f, 1.0f + 0.005f * i});
        if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    audio.reset();
    EXPECT_EQ(Warnings(log), 0) << ::testing::PrintToString(log.lines);

    const std::string bytes = test_support::ReadAll(file);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    ASSERT_GT(samples.size(), 4800u) << "a tenth of a second at least";
    // The music may already be fading in under the first sample: silence to the ear, not to the bit.
    EXPECT_NEAR(samples.front(), 0.0f, 1e-4f) << "it starts on silence";
    float peak = 0;
    for (float v : samples) {
        ASSERT_TRUE(v >= -1.0f && v <= 1.0f) << v;
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.2f) << "the effects were heard";
    EXPECT_LE(peak, engine::Mixer::kCeiling);
}

TEST(SdlAudio, WithoutADeviceTheGamePlaysSilentlyAfterOneWarning) {
    const Setting driver("SDL_AUDIODRIVER", "no-such-driver");
    test_support::LogCapture log;
    std::unique_ptr<engine::SdlAudio> audio = engine::SdlAudio::Start(test_support::TestSounds());
    EXPECT_FALSE(audio->WaitUntilStarted());
    audio->Play({test_support::kLong, 1.0f, 1.0f});
    audio->Music(test_support::kHum);
    EXPECT_EQ(Warnings(log), 1) << ::testing::PrintToString(log.lines);
    EXPECT_TRUE(log.Contains("warning", "the game plays silently")) << ::testing::PrintToString(log.lines);
}

}  // namespace
