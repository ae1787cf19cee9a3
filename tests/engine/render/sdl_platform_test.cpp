// The SDL platform's input and application events, fed through SDL's own event queue.
#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/platform/sdl_haptics.h"
#include "engine/platform/sdl_platform.h"
#include "tests/engine/render/virtual_display.h"

namespace {

// Keeps the pause calls in order of arrival, so a test can check their sequence as well as their
// number.
class PauseRecorder final : public engine::Component {
public:
    std::vector<bool> pauses;
    int quits = 0;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void OnApplicationQuit() override { ++quits; }
};

// The helpers only put an event into SDL's queue; it reaches the world's input at the next
// BeginFrame. Two events pushed before one BeginFrame therefore stand for both happening within a
// single frame.
class SdlPlatformTest : public ::testing::Test {
protected:
    // The skip has to come from here: GTEST_SKIP returns before SDL is opened, and the test body
    // is not run. TearDown still runs then, with both pointers null, where reset does nothing.
    void SetUp() override {
        REQUIRE_DISPLAY();
        engine::SdlWindowOptions options;
        options.width = 270;
        options.height = 480;
        options.hidden = true;
        std::string error;
        platform = engine::SdlPlatform::Open(options, error);
        ASSERT_NE(platform, nullptr) << error;
        // Whatever the window system said at start-up is not part of the test.
        SDL_PumpEvents();
        // The pump first moves waiting window system events into the queue, where the flush can
        // drop them. Left in, a focus event from opening the window could change the pause state
        // in a test's first BeginFrame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        world = std::make_unique<engine::World>();
        recorder = &world->CreateGameObject("Recorder").AddComponent<PauseRecorder>();
    }
    void TearDown() override {
        world.reset();
        platform.reset();
    }
    // Takes window pixels counted from the top left. Motion and button data share storage in the
    // SDL_Event union, so the type decides which to fill; anything but a motion becomes a left
    // button event.
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // The position is a fraction of the window size from the top left, not pixels, and id tells
    // one finger from another between events.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::World> world;
    PauseRecorder* recorder = nullptr;
};

TEST_F(SdlPlatformTest, TheMouseIsPointerZeroInPixelsFromTheBottomLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 27, 48);
    platform->BeginFrame(*world);
    const engine::InputState& in = world->Input();
    EXPECT_EQ(in.screenSize, (engine::Vector2{270, 480}));
    EXPECT_TRUE(in.pointerDown);
    EXPECT_TRUE(in.pointerHeld);
    // The vertical axis is turned over: 48 pixels from the top of a 480 pixel window is 480 - 48 =
    // 432 from the bottom.
    EXPECT_EQ(in.pointerPosition, (engine::Vector2{27, 432}));
    EXPECT_FALSE(in.touchSupported);
    EXPECT_EQ(in.touchCount, 0);

    Mouse(SDL_MOUSEMOTION, 100, 0);
    platform->BeginFrame(*world);
    EXPECT_FALSE(in.pointerDown);
    EXPECT_TRUE(in.pointerHeld);
    EXPECT_EQ(in.pointerPosition, (engine::Vector2{100, 480}));

    Mouse(SDL_MOUSEBUTTONUP, 100, 0);
    platform->BeginFrame(*world);
    EXPECT_TRUE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
}

// Both events wait for the same BeginFrame. Applied together, the press would be over before the
// game saw it, so the release is expected one frame later, and the third frame shows neither.
TEST_F(SdlPlatformTest, AClickWithinOneFrameIsSeenDownThenUp) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10);
    platform->BeginFrame(*world);
    EXPECT_TRUE(world->Input().pointerDown);
    EXPECT_FALSE(world->Input().pointerUp);
    platform->BeginFrame(*world);
    EXPECT_FALSE(world->Input().pointerDown);
    EXPECT_TRUE(world->Input().pointerUp);
    EXPECT_FALSE(world->Input().pointerHeld);
    platform->BeginFrame(*world);
    EXPECT_FALSE(world->Input().pointerUp);
}

TEST_F(SdlPlatformTest, FingersAreTouchesAndTheFirstOneIsFollowed) {
    const engine::InputState& in = world->Input();
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    platform->BeginFrame(*world);
    EXPECT_TRUE(in.touchSupported);
    EXPECT_EQ(in.touchCount, 1);
    EXPECT_EQ(in.firstTouchPhase, engine::TouchPhase::Began);
    // 0.5 * 270 = 135 across, and (1 - 0.25) * 480 = 360 up from the bottom.
    EXPECT_EQ(in.firstTouchPosition, (engine::Vector2{135, 360}));

    Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    platform->BeginFrame(*world);
    EXPECT_EQ(in.touchCount, 2);
    EXPECT_EQ(in.firstTouchPhase, engine::TouchPhase::Stationary) << "the second finger is not the first touch";

    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    platform->BeginFrame(*world);
    EXPECT_EQ(in.firstTouchPhase, engine::TouchPhase::Moved);
    EXPECT_EQ(in.firstTouchPosition, (engine::Vector2{135, 240}));

    // Both fingers lift before one BeginFrame, but only the followed one is kept for an Ended
    // frame, so the count is 1.
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 8, 0.2f, 0.2f);
    platform->BeginFrame(*world);
    EXPECT_EQ(in.firstTouchPhase, engine::TouchPhase::Ended);
    EXPECT_EQ(in.touchCount, 1) << "the ending touch still counts in its last frame";
    platform->BeginFrame(*world);
    EXPECT_EQ(in.touchCount, 0);
    EXPECT_TRUE(in.touchSupported) << "stays a touch device";
}

// A touch-screen laptop: after one touch the mouse must still hold a press from frame to frame. The
// game ends a press when a touch device reports no touch, so the device must stop counting as touch
// once the mouse is used.
TEST_F(SdlPlatformTest, AMousePressAfterATouchHoldsAsAPress) {
    const engine::InputState& in = world->Input();
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    platform->BeginFrame(*world);
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    platform->BeginFrame(*world);
    EXPECT_TRUE(in.touchSupported);
    // Mouse events right after a touch are SDL's copies of it; a real mouse comes later.
    SDL_Delay(1100);
    Mouse(SDL_MOUSEBUTTONDOWN, 27, 48);
    platform->BeginFrame(*world);
    EXPECT_TRUE(in.pointerDown);
    EXPECT_FALSE(in.touchSupported);
    // A press that survives its first frame could still be dropped by a later one, so several are
    // checked. These motion events carry no button state, so the hold has to come from the earlier
    // press.
    for (int frame = 0; frame < 3; ++frame) {
        Mouse(SDL_MOUSEMOTION, 30 + frame, 48);
        platform->BeginFrame(*world);
        EXPECT_TRUE(in.pointerHeld);
        EXPECT_FALSE(in.pointerUp);
        EXPECT_FALSE(in.touchSupported) << "a held mouse button must not read as touches lifted";
    }
    Mouse(SDL_MOUSEBUTTONUP, 33, 48);
    platform->BeginFrame(*world);
    EXPECT_TRUE(in.pointerUp);
}

TEST_F(SdlPlatformTest, MinimisingAndFocusPauseTheGameAndClosingQuitsIt) {
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    platform->BeginFrame(*world);
    EXPECT_TRUE(platform->Paused());
    Window(SDL_WINDOWEVENT_MINIMIZED);
    // Two reasons to pause overlap here: focus returns while the window is minimised, so the pause
    // must last until the restore.
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    platform->BeginFrame(*world);
    EXPECT_TRUE(platform->Paused()) << "still minimised";
    Window(SDL_WINDOWEVENT_RESTORED);
    platform->BeginFrame(*world);
    EXPECT_FALSE(platform->Paused());
    // The component hears changes only: the second BeginFrame finds the game already paused and
    // adds no entry.
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false})) << "one pause and one resume";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    platform->BeginFrame(*world);
    EXPECT_TRUE(world->HasQuit());
}

TEST(SdlHaptics, EveryPresetHasAPatternAndPulsesWithoutADeviceAreHarmless) {
    // The loop counts through the enum's values, so a preset placed outside the range from
    // Selection to SoftImpact would go unchecked.
    for (int p = static_cast<int>(engine::HapticPreset::Selection); p <= static_cast<int>(engine::HapticPreset::SoftImpact); ++p) {
        const engine::RumblePattern r = engine::RumbleFor(static_cast<engine::HapticPreset>(p));
        EXPECT_GT(r.milliseconds, 0u) << p;
        EXPECT_GT(r.strength, 0.0f) << p;
        EXPECT_LE(r.strength, 1.0f) << p;
    }
    EXPECT_GT(engine::RumbleFor(engine::HapticPreset::HeavyImpact).strength, engine::RumbleFor(engine::HapticPreset::LightImpact).strength);
    engine::SdlHapticsBackend backend;
    backend.Pulse("LightImpact", engine::HapticPreset::LightImpact);  // no device in a test machine: nothing plays
}

}  // namespace
