// The settings panel, the device's vibration and the first level's steering hint, in the shipped scene
// through the real engine loop (headless), with the real store in a fresh folder and a finger driven
// frame by frame; and the settings kept across restarts of the real program, tapped by an input script.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/core/world.h"
#include "engine/platform/haptics_backend.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "game/autoplay/finger.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/flow/settings_panel.h"
#include "game/game_components.h"
#include "game/input/user_input.h"
#include "game/save/save_manager.h"
#include "game/services/haptic.h"
#include "program_run.h"
#include "tests/engine/store/store_fixture.h"

namespace {

using engine::Vector2;

// Paths of objects in the shipped scene, looked up by name at each use. Renaming or moving one of
// these objects in the scene makes the tests that use its path fail.
constexpr const char* kStartButton = "Runner/Character/StartPanel/StartButton";
constexpr const char* kSettingsButton = "SettingsCanvas/SettingsButton";
constexpr const char* kCard = "SettingsCanvas/Panel/Card";
constexpr const char* kSoundSwitch = "SettingsCanvas/Panel/Card/Sound/Switch";
constexpr const char* kMusicSwitch = "SettingsCanvas/Panel/Card/Music/Switch";
constexpr const char* kVibrationSwitch = "SettingsCanvas/Panel/Card/Vibration/Switch";
constexpr const char* kClose = "SettingsCanvas/Panel/Card/CloseButton";
constexpr const char* kHand = "Canvas/HintPanel/SteerFinger/Hand";

// The shipped game on a 540x960 screen, played by a finger the test moves between frames.
class Game {
public:
    // Starts the game and runs two frames before a test looks at anything. A constructor cannot
    // use ASSERT, so the result is kept in `started` and a test has to check it before going on.
    explicit Game(const std::filesystem::path& dataDir, std::string tracePath = {}, Vector2 screen = {540, 960}) {
        engine::RuntimeOptions options;
        options.seed = 3;
        options.dataDir = dataDir.string();
        options.tracePath = std::move(tracePath);
        options.screenSize = screen;
        options.registerGame = [](engine::World&) { RegisterGameComponents(); };
        // The callback holds `this`, so a Game must stay where it was built. The finger reaches
        // the input only here, at the start of a frame: a Press or Lift has no effect until the
        // next Steps.
        options.beforeFrame = [this](engine::World& world) { finger.Apply(world.Input()); };
        _runtime = std::make_unique<engine::Runtime>(std::move(options));
        std::string error;
        started = _runtime->Start(error);
        EXPECT_TRUE(started) << error;
        Steps(2);
    }

    engine::World& World() { return _runtime->GetWorld(); }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) _runtime->Step();
    }
    // Returns a reference, so it needs an object even when the path is wrong: it records the
    // failure and hands back the world's first object, and the test goes on instead of
    // dereferencing null.
    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* object = World().FindByPath(path);
        EXPECT_NE(object, nullptr) << path;
        return object ? *object : *World().Objects().front();
    }
    // A HUD element's centre on the screen.
    Vector2 CentreOf(const std::string& path) {
        const engine::UIElement* element = Object(path).GetComponent<engine::UIElement>();
        const engine::Canvas* canvas = element ? element->GetCanvas() : nullptr;
        // The comma lets one return statement both record the failure and give a zero point, since
        // a function that returns a value cannot use FAIL.
        if (!canvas) return ADD_FAILURE() << path << " is not on a canvas", Vector2{};
        return canvas->CanvasToScreen(element->CanvasRect().Center(), World().Input().screenSize);
    }
    // The step between Press and Lift gives the game a frame with the finger down. The two after
    // it let the release and what it causes take place before the test checks anything.
    void Tap(const std::string& path) {
        finger.Press(CentreOf(path));
        Steps(1);
        finger.Lift();
        Steps(2);
    }
    // A press at `from` that moves `dx` pixels over ten frames and lifts.
    void Drag(Vector2 from, float dx) {
        finger.Press(from);
        Steps(1);
        for (int i = 1; i <= 10; ++i) {
            // With dx = 200 the finger moves 20 pixels a frame, and at i = 10 it is exactly at
            // from.x + 200. The height stays the same.
            finger.HoldAt({from.x + dx * static_cast<float>(i) / 10, from.y});
            Steps(1);
        }
        finger.Lift();
        Steps(2);
    }
    void Hold(Vector2 at, int frames) {
        finger.Press(at);
        for (int i = 0; i < frames; ++i) {
            Steps(1);
            // The first frame sees the press and the later ones a finger resting at the same
            // point. The call after the last frame is overridden by Lift before another frame
            // runs.
            finger.HoldAt(at);
        }
        finger.Lift();
        Steps(2);
    }
    // The controller is looked up at each call, so this also works after a test has loaded the
    // scene again. Without an animator the result is empty, which matches none of the states the
    // tests expect.
    std::string UiState() {
        const engine::Animator* animator = CanvasController::Instance->GetComponent<engine::Animator>();
        return animator ? animator->CurrentStateName() : "";
    }
    float LeadX() { return Object("Runner/Stack/Slot0").GetTransform().Position().x; }
    float RunnerZ() { return Object("Runner").GetTransform().Position().z; }
    SettingsSaveState& Settings() { return SaveManager::Instance->SettingsState; }

    Finger finger;
    bool started = false;

private:
    // Declared after `finger`, so it is destroyed first: the runtime's callback never outlives the
    // finger it uses.
    std::unique_ptr<engine::Runtime> _runtime;
};

std::string TextOf(Game& game, const std::string& path) {
    const engine::Text* text = game.Object(path).GetComponent<engine::Text>();
    // The fallback is a visible text and not an empty one, because the hint test expects an empty
    // value and must not pass on an object that has no Text.
    return text ? text->Value() : "(no text)";
}

TEST(SettingsPanel, TapsOnTheOpenPanelReachNothingOfTheGameWhichStandsStillUntilItCloses) {
    const test_support::TempDir dir;
    Game game(dir.Path() / "data");
    ASSERT_TRUE(game.started);
    game.Tap(kStartButton);
    game.Steps(30);
    ASSERT_EQ(GameManager::Instance->GameState(), GameState::Playing);
    int touches = 0;
    // Added after the start button's tap, so the count covers only what follows, beginning with
    // the tap on the gear.
    Ortelune::UserInput::Instance->TouchEvent.Add([&touches](Ortelune::TouchType) { ++touches; });

    game.Tap(kSettingsButton);
    ASSERT_TRUE(SettingsPanel::Instance->IsOpen());
    EXPECT_TRUE(game.Object("SettingsCanvas/Panel").ActiveInHierarchy());
    // Taken once the panel is open. The checks below compare for exact equality, since with the
    // game standing still these values may not change at all.
    const float leadX = game.LeadX(), runnerZ = game.RunnerZ();
    const double time = game.World().Time();
    game.Drag(game.CentreOf(kCard), 200);
    game.Steps(30);
    EXPECT_TRUE(SettingsPanel::Instance->IsOpen()) << "a drag on the card does nothing to the panel";
    EXPECT_EQ(touches, 0) << "the gear's tap or the drag on the panel reached the game's input";
    EXPECT_EQ(game.LeadX(), leadX) << "the column was steered under the panel";
    EXPECT_EQ(game.RunnerZ(), runnerZ) << "the run went on under the panel";
    EXPECT_EQ(game.World().Time(), time) << "game time passed while the panel was open";
    game.Drag({60, 100}, 300);  // over the backdrop: it closes the panel on release
    EXPECT_FALSE(SettingsPanel::Instance->IsOpen()) << "a tap beside the card closes the panel";
    EXPECT_EQ(touches, 0) << "the drag on the backdrop reached the game's input";

    game.Steps(30);
    EXPECT_GT(game.RunnerZ(), runnerZ) << "the run goes on once the panel is closed";
    // The same kind of drag now has to steer, which shows that the zero touches above came from
    // the panel and not from a listener or a finger that does not work.
    game.Drag({270, 300}, 150);
    EXPECT_GT(touches, 0);
    EXPECT_GT(game.LeadX(), leadX + 0.1f) << "a drag on the game steers again";
}

TEST(SettingsPanel, TheButtonKeepsToTheTopRightCornerOfEveryScreen) {
    for (const Vector2 screen : {Vector2{540, 960}, Vector2{390, 844}, Vector2{1080, 1920}, Vector2{1280, 800}}) {
        const test_support::TempDir dir;
        Game game(dir.Path() / "data", {}, screen);
        ASSERT_TRUE(game.started);
        const engine::UIElement* button = game.Object(kSettingsButton).GetComponent<engine::UIElement>();
        const engine::Canvas* canvas = button->GetCanvas();
        // The element's size is in canvas units, so it has to be scaled to pixels before it can be
        // added to a screen point.
        const float scale = canvas->ScaleFactor(screen);
        const Vector2 size = button->Size() * scale;
        // Screen y grows upwards, so centre plus half the size is the top right corner, and
        // screen.y - topRight.y is the gap to the top edge.
        const Vector2 topRight = game.CentreOf(kSettingsButton) + size * 0.5f;
        const float margin = screen.x - topRight.x;
        EXPECT_NEAR(screen.y - topRight.y, margin, 1) << screen.x << "x" << screen.y;
        EXPECT_GT(margin, 2) << screen.x << "x" << screen.y;
        // The gap has to match on both sides within a pixel and stay in proportion to the button:
        // for one 60 pixels wide it must lie between 2 and 30.
        EXPECT_LT(margin, size.x / 2) << screen.x << "x" << screen.y;
    }
}

TEST(SettingsPanel, TogglesWriteTheSavedSettingsAndShowTheirState) {
    const test_support::TempDir dir;
    Game game(dir.Path() / "data");
    ASSERT_TRUE(game.started);
    game.Tap(kSettingsButton);  // on the start screen too
    ASSERT_TRUE(SettingsPanel::Instance->IsOpen());
    struct Step {
        const char* tap;
        bool sound, music, vibration;
    };
    // The switches keep their state from one step to the next, so each row gives all three after
    // its tap and the order matters. After the first tap only sound is off; after the third all
    // are off; the last two turn sound and music on again and leave vibration off.
    for (const Step& step : {Step{kSoundSwitch, false, true, true}, Step{kMusicSwitch, false, false, true},
                             Step{kVibrationSwitch, false, false, false}, Step{kSoundSwitch, true, false, false},
                             Step{kMusicSwitch, true, true, false}}) {
        game.Tap(step.tap);
        EXPECT_EQ(game.Settings().IsSoundOn(), step.sound) << step.tap;
        // Music is kept in a saved state of its own, apart from sound and vibration.
        EXPECT_EQ(SaveManager::Instance->MusicSettings.IsMusicOn(), step.music) << step.tap;
        EXPECT_EQ(game.Settings().IsVibrationOn(), step.vibration) << step.tap;
        EXPECT_EQ(TextOf(game, std::string(kSoundSwitch) + "/State"), step.sound ? "On" : "Off");
        EXPECT_EQ(TextOf(game, std::string(kMusicSwitch) + "/State"), step.music ? "On" : "Off");
        EXPECT_EQ(TextOf(game, std::string(kVibrationSwitch) + "/State"), step.vibration ? "On" : "Off");
    }
    game.Tap(kClose);
    EXPECT_FALSE(SettingsPanel::Instance->IsOpen());
    EXPECT_EQ(GameManager::Instance->GameState(), GameState::Null) << "no tap on the panel pressed the start button";
    // Closing the panel has to give time its normal speed back, or the game would stay frozen.
    EXPECT_EQ(game.World().TimeScale(), 1);
}

TEST(SettingsPanel, AHoldAndReleaseOnThePanelAtTheBasketNeitherFillsTheBarNorShoots) {
    const test_support::TempDir dir;
    Game game(dir.Path() / "data");
    ASSERT_TRUE(game.started);
    game.Tap(kStartButton);
    // Unsteered, the column still brings balls to the rack, and the run stops at the basket.
    for (int i = 0; i < 60 * 60 && game.UiState() != "FillBar"; ++i) game.Steps(1);
    // The loop above also ends after 60 * 60 = 3600 frames, so this check tells reaching the
    // basket from running out of frames.
    ASSERT_EQ(game.UiState(), "FillBar");
    game.Steps(30);
    // The tally and the bar are held by reference, so the later checks read their current values.
    // They are good only while this scene stays loaded.
    const LevelTally& tally = GameManager::Instance->Tally();
    CanvasFillScreen& bar = CanvasController::Instance->CanvasFillScreenInGame();
    ASSERT_EQ(tally.shots, 0);

    game.Tap(kSettingsButton);
    ASSERT_TRUE(SettingsPanel::Instance->IsOpen());
    game.Hold(game.CentreOf(kCard), 40);
    EXPECT_EQ(bar.FillImage->FillAmount(), 0) << "the hold on the panel filled the shooting bar";
    game.Tap(kClose);
    // A shot caused by the release would need the game to run again before it shows. The real shot
    // below gets the same 90 frames, so that wait is known to be long enough.
    game.Steps(90);
    EXPECT_EQ(tally.shots, 0) << "the release on the panel shot, once the game went on";

    game.Hold({270, 300}, 20);
    game.Steps(90);
    EXPECT_EQ(tally.shots, 1) << "a hold and release on the game shoots again";
}

// A device that counts what reached it.
class CountingDevice final : public engine::DeviceHapticsBackend {
public:
    // The count belongs to the test, because the engine owns the device and destroys it before the
    // count is read. The int must outlive the device.
    explicit CountingDevice(int& played) : _played(played) {}

protected:
    void Play(engine::HapticPreset) override { ++_played; }

private:
    int& _played;
};

TEST(DeviceVibration, FollowsTheSavedSettingAtEachPulseWhileEveryPulseIsTraced) {
    const test_support::TempDir dir;
    const std::filesystem::path trace = dir.Path() / "trace.jsonl";
    int played = 0;
    {
        // The game lives in an inner block, so the runtime is gone before the trace is read.
        Game game(dir.Path() / "data", trace.string());
        ASSERT_TRUE(game.started);
        engine::SetHapticsBackend(std::make_unique<CountingDevice>(played));
        // Four pulses, with the setting changed between them: the first and the last find
        // vibration on and reach the device, the middle two do not. The trace must list all four
        // in this order.
        Haptic::LightImpact();
        game.Settings().IsVibrationOn(false);
        Haptic::MediumImpact();
        Haptic::Success();
        game.Settings().IsVibrationOn(true);
        Haptic::Failure();
        engine::SetHapticsBackend(nullptr);
    }
    EXPECT_EQ(played, 2) << "the two pulses while vibration was off reached the device";
    std::ifstream in(trace);
    // The match relies on the trace writing the name right after the event, without spaces. What
    // stands between the end of this text and the next quote is the name, such as Success.
    const std::string kPulse = "\"event\":\"haptic\",\"name\":\"";
    std::vector<std::string> pulses;
    for (std::string line; std::getline(in, line);)
        if (const std::size_t at = line.find(kPulse); at != std::string::npos) {
            const std::size_t from = at + kPulse.size();
            pulses.push_back(line.substr(from, line.find('"', from) - from));
        }
    EXPECT_EQ(pulses, (std::vector<std::string>{"LightImpact", "MediumImpact", "Success", "Failure"}));
}

// The game's sound effects in a trace file, by name.
std::vector<std::string> SoundsIn(const std::filesystem::path& trace) {
    // Other events lack this text and are skipped. At most one name is taken from a line.
    const std::string kSound = "\"event\":\"sound\",\"name\":\"";
    std::vector<std::string> sounds;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (const std::size_t at = line.find(kSound); at != std::string::npos) {
            const std::size_t from = at + kSound.size();
            sounds.push_back(line.substr(from, line.find('"', from) - from));
        }
    return sounds;
}

TEST(SettingsPanel, SoundTurnedOffOnThePanelSilencesTheGame) {
    // The run with sound left on is the control: it shows that this play does put effects in the
    // trace, so an empty list in the other run means silence.
    for (const bool turnOff : {false, true}) {
        const test_support::TempDir dir;
        const std::filesystem::path trace = dir.Path() / "trace.jsonl";
        {
            Game game(dir.Path() / "data", trace.string());
            ASSERT_TRUE(game.started);
            if (turnOff) {
                game.Tap(kSettingsButton);
                game.Tap(kSoundSwitch);
                game.Tap(kClose);
            }
            game.Tap(kStartButton);
            game.Steps(20 * 60);  // unsteered, the column still picks up balls and feeds the machine
        }
        const std::vector<std::string> sounds = SoundsIn(trace);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        if (turnOff) EXPECT_TRUE(sounds.empty()) << sounds.size() << " effects, the first " << sounds.front();
        else EXPECT_NE(std::find(sounds.begin(), sounds.end(), "join"), sounds.end()) << "no ball joined with a sound";
    }
}

TEST(SteerHint, TheFirstLevelShowsItUntilTheFirstDragAndTheSecondNever) {
    const test_support::TempDir dir;
    Game game(dir.Path() / "data");
    ASSERT_TRUE(game.started);
    EXPECT_EQ(TextOf(game, "Runner/Character/StartPanel/Level"), "Level 1");
    game.Tap(kStartButton);
    game.Steps(5);
    EXPECT_EQ(game.UiState(), "RunHint");
    EXPECT_EQ(TextOf(game, "Canvas/HintPanel/Hint"), "Drag to steer");
    ASSERT_TRUE(game.Object(kHand).ActiveInHierarchy());
    // Each starts beyond any real position on the opposite side, so the first sample sets both.
    float left = 1e9f, right = -1e9f;
    for (int i = 0; i < 60; ++i) {
        game.Steps(1);
        const float x = game.Object(kHand).GetTransform().LocalPosition().x;
        left = std::min(left, x), right = std::max(right, x);
    }
    EXPECT_GT(right - left, 200) << "the hand swings left and right";

    game.Hold({270, 300}, 10);  // a tap is not a drag
    EXPECT_EQ(game.UiState(), "RunHint");
    game.Drag({270, 300}, 60);
    EXPECT_EQ(game.UiState(), "Run");
    EXPECT_EQ(TextOf(game, "Canvas/HintPanel/Hint"), "");
    EXPECT_FALSE(game.Object(kHand).ActiveInHierarchy());
    game.Steps(300);
    EXPECT_EQ(game.UiState(), "Run") << "the hint came back on the same level";

    // The level is set directly in the save and the scene loaded again, in place of playing the
    // first level through. Objects are looked up anew afterwards, as those of the old scene are
    // gone.
    SaveManager::Instance->GameSaveState.LastLevel(2);
    game.World().LoadScene(0);
    game.Steps(3);
    EXPECT_EQ(TextOf(game, "Runner/Character/StartPanel/Level"), "Level 2");
    game.Tap(kStartButton);
    game.Steps(30);
    EXPECT_EQ(GameManager::Instance->GameState(), GameState::Playing);
    EXPECT_EQ(game.UiState(), "Run");
    EXPECT_FALSE(game.Object(kHand).ActiveInHierarchy());
}

// The real program, tapped by an input script, on one data folder over several runs.
class SettingsAcrossRestarts : public e2e::ProgramRun {
protected:
    // The screen points of the buttons on the program's default 1080x1920 screen, from the same scene.
    static std::string TapAt(double time, Vector2 at) {
        std::ostringstream line;
        // For a time of 0.5 and the point (100, 200) this writes "0.5 down 100 200" and then "0.6
        // up".
        line << time << " down " << at.x << " " << at.y << "\n" << time + 0.1 << " up\n";
        return line.str();
    }
    // Starts the game inside the test only to measure where the buttons are; no frame is stepped
    // and nothing is tapped. The memory store keeps this run away from the data folder that the
    // real program uses.
    std::string Script(const std::vector<const char*>& taps) {
        engine::RuntimeOptions options;
        options.openStore = [] { return engine::OpenMemoryStore(); };
        options.screenSize = {1080, 1920};
        options.registerGame = [](engine::World&) { RegisterGameComponents(); };
        engine::Runtime runtime(std::move(options));
        std::string error;
        EXPECT_TRUE(runtime.Start(error)) << error;
        std::string script;
        double time = 0.5;
        for (const char* path : taps) {
            // The path has to exist and lie on a canvas, as neither is checked here. The panel has
            // not been opened at this point, so its buttons are measured while it is still closed.
            const engine::UIElement* element = runtime.GetWorld().FindByPath(path)->GetComponent<engine::UIElement>();
            script += TapAt(time, element->GetCanvas()->CanvasToScreen(element->CanvasRect().Center(), {1080, 1920}));
            // Taps begin at 0.5 s and follow every half second, so four of them end at 2.1 s. A
            // longer list has to fit within the --max-seconds that Played passes.
            time += 0.5;
        }
        return script;
    }
    // The name sets the script and trace files apart, while the data folder is shared by all runs
    // of a test. That sharing is what makes each call a restart.
    nlohmann::json Played(const std::vector<const char*>& taps, const std::string& name) {
        const std::filesystem::path script = Write(name + ".txt", Script(taps));
        const e2e::Outcome o = Run({"--headless", "--script", script.string(), "--max-seconds", "3"}, name + ".jsonl");
        EXPECT_EQ(o.exitCode, 0) << o.err;
        return StoredRecord("SettingsSave");
    }
};

TEST_F(SettingsAcrossRestarts, WhatThePanelTurnedOffStaysOffAfterARestart) {
    using nlohmann::json;
    EXPECT_EQ(Played({kSettingsButton, kSoundSwitch, kVibrationSwitch, kClose}, "both-off"),
              json::parse(R"({"IsSoundOn":false,"IsVibrationOn":false})"));
    // No taps at all: the record has to come through a plain start and exit unchanged.
    EXPECT_EQ(Played({}, "restart"), json::parse(R"({"IsSoundOn":false,"IsVibrationOn":false})"));
    // One tap on the sound switch turns it on only if the program started with the stored "off".
    // Vibration, not touched in this run, has to stay off.
    EXPECT_EQ(Played({kSettingsButton, kSoundSwitch, kClose}, "sound-back"),
              json::parse(R"({"IsSoundOn":true,"IsVibrationOn":false})"));
}

}  // namespace
