/*
 * Whole runs of a Runtime on content written to a temporary folder: Options describes a headless
 * run of two seconds with an input script, and each test changes what it is about before Start.
 * Start loads the scene or gives an error text, Step runs one frame and returns false once the run
 * is over, and Run steps to the end. The Wanderer component makes randomness, input, tweens and
 * store writes visible in the trace file, and ClockPlatform stands in for a window where a test
 * needs its own clock or a pause. The expected frame counts rest on 60 frames to the second.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/fx/fx.h"
#include "engine/routine/routine.h"
#include "engine/core/content.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/preferences_store.h"
#include "engine/tween/tween.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Wanders by random waits and random tween targets, follows the first touch, and writes all of it to
// the trace, so that any difference between two runs shows in the trace.
class Wanderer final : public Component {
public:
    float _reach = 5;
    std::string _saveKey;
    // Shared by all Wanderers of all runs in the process, which is why SetUp sets it back to 0.
    static inline int quits = 0;

    static void Reflect(Fields<Wanderer>& fields) {
        fields.Add("_reach", &Wanderer::_reach);
        fields.Add("_saveKey", &Wanderer::_saveKey);
    }
    void OnApplicationQuit() override { ++quits; }

protected:
    void Start() override {
        StartRoutine(*this, Wander());
        // Only objects whose scene data names a key write to the store, so the other tests leave
        // no store_write from here in their traces.
        if (!_saveKey.empty()) {
            Preferences().SetString(_saveKey, "1");
            Preferences().Save();
        }
    }
    void Update() override {
        const InputState& in = GetWorld().Input();
        if (in.touchCount > 0) {
            Vector3 p = GetTransform().Position();
            // Moves a thousandth of the touch's x in each frame it lasts: a touch at x 100 shifts
            // the object by 0.1 a frame.
            GetTransform().Position({p.x + in.firstTouchPosition.x * 0.001f, p.y, p.z});
            Trace::Event("touch").Field("object", GetGameObject().Name()).Field("phase", static_cast<int>(in.firstTouchPhase));
        }
    }

private:
    // Loops without end and does not wait for the tween: the waits are at most 0.3 s and a move
    // takes 0.4 s, so the next move starts while the last is still running. All objects draw from
    // the world's one generator, so the order in which they run is part of what the trace shows.
    Routine Wander() {
        for (;;) {
            Random& random = GetWorld().Random();
            co_await WaitForSeconds(random.Range(0.1f, 0.3f));
            // Braces evaluate from left to right, so x is always drawn before z. As arguments of
            // an ordinary call the order would be up to the compiler, and so would the trace.
            Vector3 target{random.Range(-_reach, _reach), 0, random.Range(-_reach, _reach)};
            DoMove(GetTransform(), target, 0.4f).OnComplete([this] {
                Vector3 p = GetTransform().Position();
                Trace::Event("arrived").Field("object", GetGameObject().Name()).Field("x", p.x).Field("z", p.z);
            });
        }
    }
};

// Has the signature of the registerGame hook, so the world goes unused here: the registry is a
// single instance.
void RegisterTestTypes(World&) { ComponentRegistry::Instance().Register<Wanderer>("Wanderer"); }

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Four objects in all, three of them Wanderers: A with the default reach of 5, B with 9,
        // and C with 2 under Group. Tests below count on these numbers.
        Write("content/scenes.json", R"({"scenes": [{"index": 0, "name": "Field", "file": "scenes/field.json"}]})");
        Write("content/scenes/field.json", R"({"objects": [
            {"name": "A", "components": [{"type": "Wanderer"}]},
            {"name": "B", "components": [{"type": "Wanderer", "_reach": 9}]},
            {"name": "Group", "children": [{"name": "C", "components": [{"type": "Wanderer", "_reach": 2}]}]}]})");
        // Each line is a time in seconds, an action and, for down and move, a position. Both
        // presses, at 0.1 s and 1.0 s, fall within the default run of two seconds.
        Write("input.txt", "0.1 down 100 200\n0.3 move 300 400\n0.6 up\n1.0 down 50 50\n1.1 up\n");
        Wanderer::quits = 0;
    }

    fs::path Write(const std::string& name, const std::string& text) const { return _temp.Write(name, text); }
    static std::string Read(const fs::path& file) { return test_support::ReadAll(file); }
    RuntimeOptions Options() const {
        RuntimeOptions o;
        o.contentDir = dir / "content";
        o.dataDir = (dir / "data").string();
        o.scriptPath = (dir / "input.txt").string();
        o.maxSeconds = 2;
        o.registerGame = RegisterTestTypes;
        return o;
    }
    // A whole run with its trace in `traceName`; returns the trace.
    std::string TracedRun(std::uint32_t seed, const std::string& traceName) {
        RuntimeOptions o = Options();
        o.seed = seed;
        o.tracePath = (dir / traceName).string();
        Runtime runtime(std::move(o));
        std::string error;
        EXPECT_TRUE(runtime.Start(error)) << error;
        runtime.Run();
        // The file is read while the runtime still exists, so Run must have written the trace out
        // by the time it returns.
        return Read(dir / traceName);
    }

    test_support::TempDir _temp{"hoopstack-runtime"};
    // Declared after _temp, because it is initialised from it.
    const fs::path dir = _temp.Path();
};

TEST_F(RuntimeTest, TheSameSceneScriptAndSeedGiveTheSameTraceByteForByte) {
    std::string first = TracedRun(11, "first.jsonl");
    std::string second = TracedRun(11, "second.jsonl");
    EXPECT_EQ(first, second);
    // Two traces that are nearly empty would also be equal, so the first must have something in
    // it.
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 40) << "the run should have traced its wandering";
    EXPECT_NE(first.find("\"event\":\"touch\""), std::string::npos);
    EXPECT_NE(first.find("\"event\":\"arrived\""), std::string::npos);
    EXPECT_NE(TracedRun(12, "other.jsonl"), first) << "the seed must matter";
}

TEST_F(RuntimeTest, RunsTheHooksAndStopsAtTheTimeLimit) {
    RuntimeOptions o = Options();
    o.maxSeconds = 1;
    // Starts at a number the hook would not leave behind, so a hook that never ran fails the check
    // for 0.
    std::size_t objectsWhenRegistering = 99;
    o.registerGame = [&](World& world) {
        objectsWhenRegistering = world.Objects().size();
        // This hook replaces the one from Options, so it has to register Wanderer itself or the
        // scene would not load.
        RegisterTestTypes(world);
    };
    std::vector<bool> pressedBeforeFrame;
    // Runs once a frame, so entry i belongs to frame i + 1.
    o.beforeFrame = [&](World& world) { pressedBeforeFrame.push_back(world.Input().pointerDown); };
    Runtime runtime(std::move(o));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    EXPECT_EQ(objectsWhenRegistering, 0u) << "the game registers its types before the scene loads";
    EXPECT_EQ(runtime.GetWorld().ActiveScene().name, "Field");
    runtime.Run();

    RunSummary summary = runtime.Summary();
    EXPECT_TRUE(runtime.Finished());
    EXPECT_FALSE(runtime.Step());
    EXPECT_EQ(summary.frames, 60);
    EXPECT_NEAR(summary.seconds, 1.0, 1e-4);
    // Group counts as an object too: A, B, Group and C.
    EXPECT_EQ(summary.objects, 4u);
    EXPECT_EQ(summary.sceneName, "Field");
    EXPECT_EQ(Wanderer::quits, 3) << "the time limit quits the application";
    ASSERT_EQ(pressedBeforeFrame.size(), 60u);
    // The script presses at 0.1 s: frame 6 ends at 6/60 s.
    EXPECT_TRUE(pressedBeforeFrame[5]);
    // pointerDown is true only in the frame of the press, not while the finger stays down from 0.1
    // s to 0.6 s. The second press, at 1.0 s, falls in frame 60, the last one.
    EXPECT_EQ(std::count(pressedBeforeFrame.begin(), pressedBeforeFrame.end(), true), 2);
}

TEST_F(RuntimeTest, AnyTimeLimitRunsAtLeastOneFrameAndOneTooLongToCountLeavesTheFrameLimit) {
    struct Case {
        double maxSeconds;
        std::int64_t maxFrames;
        std::int64_t frames;
    };
    // A maxFrames of 0 sets no frame limit. Half a frame still runs 1, and one and a half run 2.
    // At 60 frames a second 2e17 s is 1.2e19 frames, more than a 64-bit signed count holds (about
    // 9.2e18), so only the limit of 3 frames is left.
    const Case cases[] = {{1e-8, 0, 1}, {0.5 / 60, 0, 1}, {1.5 / 60, 0, 2}, {2e17, 3, 3}, {1e300, 3, 3}};
    for (const Case& c : cases) {
        RuntimeOptions o = Options();
        o.maxSeconds = c.maxSeconds;
        o.maxFrames = c.maxFrames;
        Runtime runtime(std::move(o));
        std::string error;
        ASSERT_TRUE(runtime.Start(error)) << error;
        // A bounded loop: a limit that never comes fails here instead of hanging the test.
        for (int i = 0; i < 10 && runtime.Step(); ++i) {
        }
        EXPECT_TRUE(runtime.Finished()) << c.maxSeconds;
        EXPECT_EQ(runtime.Summary().frames, c.frames) << c.maxSeconds;
    }
}

TEST_F(RuntimeTest, TheGameSceneCheckRefusesScene0AndOnlyScene0) {
    // Both scenes use the same file, so only the index can make the difference between them.
    Write("content/scenes.json", R"({"scenes": [{"index": 0, "name": "Field", "file": "scenes/field.json"},
        {"index": 1, "name": "Other", "file": "scenes/field.json"}]})");
    // The refusal is expected, so its log lines are kept off the test output. The setting outlives
    // this test and is turned back on at the end.
    SetLogToStderr(false);
    for (int firstScene : {0, 1}) {
        RuntimeOptions o = Options();
        o.firstScene = firstScene;
        // Returns a problem whatever the scene holds, so scene 1 can only start if the check does
        // not count for it.
        o.checkGameScene = [](const std::vector<GameObject*>& roots) {
            return "needs a manager, has " + std::to_string(roots.size()) + " roots";
        };
        Runtime runtime(std::move(o));
        std::string error;
        EXPECT_EQ(runtime.Start(error), firstScene == 1) << error;
        if (firstScene == 0) {
            EXPECT_NE(error.find("scene 0 (scenes/field.json) did not load"), std::string::npos) << error;
        }
    }
    SetLogToStderr(true);
    // Scene 1 was started but never stepped: destroying such a runtime does not quit the
    // application.
    EXPECT_EQ(Wanderer::quits, 0);
}

TEST_F(RuntimeTest, StoreWritesGoToTheDataFolderAndTheTrace) {
    Write("content/scenes/field.json", R"({"objects": [{"name": "A", "components": [{"type": "Wanderer", "_saveKey": "Seen"}]}]})");
    std::string trace = TracedRun(1, "trace.jsonl");
    // Start of the component runs in the first frame, and the time is 1/60 s rounded to four
    // places.
    EXPECT_NE(trace.find("{\"frame\":1,\"time\":0.0167,\"event\":\"store_write\",\"key\":\"Seen\"}"), std::string::npos) << trace;
    EXPECT_NE(Read(dir / "data" / "preferences.json").find("\"Seen\""), std::string::npos);
}

TEST_F(RuntimeTest, TheSampleSceneRunsOnEveryEngineSystem) {
    RuntimeOptions o;
    o.dataDir = (dir / "data").string();
    // The game's scene needs the game's component types; the sample needs only the engine's.
    SceneListResult list = ReadSceneList(ContentDir() / "scenes.json");
    ASSERT_TRUE(list.Ok()) << list.error;
    // Finds the sample by name, so its place in the list may change. If it is not there,
    // firstScene keeps its default and the check of the scene name fails.
    for (const SceneEntry& entry : list.scenes)
        if (entry.name == "sample") o.firstScene = entry.index;
    Runtime runtime(std::move(o));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    World& world = runtime.GetWorld();
    EXPECT_EQ(world.ActiveScene().name, "sample");
    GameObject* ball = world.FindByPath("Ball");
    GameObject* sparks = world.FindByPath("Hoop/Sparks");
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(sparks, nullptr);
    // Copied before the first step, since the ball moves from then on.
    const float startHeight = ball->GetTransform().Position().y;
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(runtime.Step());
    EXPECT_LT(ball->GetTransform().Position().y, startHeight - 0.5f) << "the physics phase runs";
    EXPECT_GT(sparks->GetComponent<ParticleSystem>()->ParticleCount(), 0) << "the effects phase runs";
}

// A window's or a page's platform as the frame driver sees it: a clock that says whatever the test
// wants, and a pause switch. Its input is its accumulator's, fed by the test.
class ClockPlatform final : public Platform {
public:
    // Far from 1/60, so a frame's length shows which clock it came from. It must not exceed
    // World::kMaxFrameTime, or the frame would be cut short.
    float frameTime = 0.25f;
    bool paused = false;
    int beginFrames = 0, endFrames = 0, clockResets = 0;
    InputAccumulator input;

    void BeginFrame(World& world) override {
        ++beginFrames;
        // While paused the input is not passed on to the world, though the call is still counted.
        if (!paused) input.BeginFrame(world.Input());
    }
    float FrameTime() override { return frameTime; }
    bool Paused() const override { return paused; }
    void EndFrame(World&) override { ++endFrames; }
    void ResetClock() override { ++clockResets; }
};

TEST_F(RuntimeTest, StepRunsNoFrameWhilePausedAndTheWorldCapsALongFrame) {
    ClockPlatform platform;
    RuntimeOptions o = Options();
    // A script is refused on any platform but the headless one, so it has to go before Start.
    o.scriptPath.clear();
    // 0 means no time limit, so the run does not end by itself.
    o.maxSeconds = 0;
    o.platform = &platform;
    int observed = 0;
    o.beforeFrame = [&](World&) { ++observed; };
    Runtime runtime(std::move(o));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    platform.paused = true;
    // A paused step still returns true: the run is not over, it only has no frame to show for it.
    EXPECT_TRUE(runtime.Step());
    EXPECT_EQ(runtime.GetWorld().FrameCount(), 0);
    EXPECT_EQ(observed, 0);
    platform.paused = false;
    platform.frameTime = 5;  // a machine that stalled
    EXPECT_TRUE(runtime.Step());
    EXPECT_EQ(runtime.GetWorld().FrameCount(), 1);
    EXPECT_FLOAT_EQ(runtime.LastFrameTime(), World::kMaxFrameTime);
    // The platform is asked at the start of both steps, the paused one too, but EndFrame follows
    // only the step that ran a frame.
    EXPECT_EQ(platform.beginFrames, 2);
    EXPECT_EQ(platform.endFrames, 1);
    EXPECT_EQ(observed, 1);
}

TEST_F(RuntimeTest, TheRunEndsAMomentAfterTheGoalOrHandsTheComputersFingerBack) {
    struct Case {
        bool handOver;
        std::int64_t frames;  // that the run has when the check is made
        bool finished;
    };
    // Without the hand-over the run ends by itself, kFramesAfterGoal frames after the goal. With
    // it the run goes on until the loop below stops at 200 frames.
    for (const Case c : {Case{false, 10 + Runtime::kFramesAfterGoal, true}, Case{true, 200, false}}) {
        SCOPED_TRACE(c.handOver ? "hand over" : "end");
        ClockPlatform platform;
        RuntimeOptions o = Options();
        o.scriptPath.clear();
        o.maxSeconds = 0;
        o.platform = &platform;
        o.fixedFrameTime = true;
        o.handOverAtGoal = c.handOver;
        int computerFrames = 0;
        o.autoplay = [&](World&) { ++computerFrames; };
        // Stays true from the tenth autoplay frame on, so the goal is reached once and does not
        // lapse.
        o.goalReached = [&] { return computerFrames >= 10; };
        Runtime runtime(std::move(o));
        std::string error;
        ASSERT_TRUE(runtime.Start(error)) << error;
        // Step comes first in the condition, so the loop also ends when the run does. The limit of
        // 200 stops the run that was handed over.
        while (runtime.Step() && runtime.Summary().frames < 200) {
        }
        EXPECT_EQ(runtime.Finished(), c.finished);
        EXPECT_EQ(runtime.GetWorld().HasQuit(), c.finished);
        EXPECT_EQ(runtime.Summary().frames, c.frames);
        // The goal held after frame 10; kFramesAfterGoal frames later the computer stops.
        EXPECT_EQ(computerFrames, 10 + Runtime::kFramesAfterGoal);
        // The rest concerns only the run that goes on after the goal.
        if (!c.handOver) continue;
        EXPECT_FALSE(runtime.Autoplaying());
        EXPECT_FALSE(runtime.FixedFrames());
        // The clock is reset exactly once, when it takes over from the fixed frames.
        EXPECT_EQ(platform.clockResets, 1);
        EXPECT_FLOAT_EQ(runtime.LastFrameTime(), 0.25f) << "the platform's clock plays on";
    }
}

TEST_F(RuntimeTest, FixedFramesAreASixtiethWhateverThePlatformsClockSays) {
    ClockPlatform platform;
    RuntimeOptions o = Options();
    o.scriptPath = "";
    o.maxSeconds = 1;
    o.platform = &platform;
    // With the platform's 0.25 s a frame the same second would be over after 4 frames instead of
    // 60.
    o.fixedFrameTime = true;
    Runtime runtime(std::move(o));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    runtime.Run();
    EXPECT_EQ(runtime.Summary().frames, 60);
    EXPECT_NEAR(runtime.Summary().seconds, 1.0, 1e-4);
}

TEST_F(RuntimeTest, StartSaysWhatIsWrong) {
    struct Case {
        const char* file;  // rewritten before the start; empty: nothing
        const char* text;
        std::string trace;
        const char* message;
    };
    // Each row has one mistake and the part of the message that points to it. Script errors give
    // the file and line: in the first row the bad "up" is on the second line, hence input.txt:2.
    const Case cases[] = {
        {"input.txt", "0 down 1 1\n0.5 up 3\n", "", "input.txt:2: up takes no coordinates"},
        {"input.txt", "0 down 5000 1\n", "", "input.txt:1: position 5000 1 is outside the 1080x1920 screen"},
        {"content/scenes.json", R"({"scenes": [{"index": 1, "name": "X", "file": "x.json"}]})", "", "build indices"},
        {"content/scenes.json", R"({"scenes": [{"index": 0, "name": "X", "file": "../input.txt"}]})", "",
         "must name a file inside the content folder"},
        {"content/scenes/field.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "",
         "scene 0 (scenes/field.json) did not load"},
        {"", "", "/nonexistent/dir/trace.jsonl", "cannot write the trace file /nonexistent/dir/trace.jsonl"},
    };
    SetLogToStderr(false);
    for (const Case& c : cases) {
        TearDown();
        // SetUp writes all the files a row can change, so the mistake of the row before is gone
        // and only the present one is left.
        SetUp();
        if (*c.file) Write(c.file, c.text);
        RuntimeOptions o = Options();
        // An empty path means no trace, which is the case for all rows but the last.
        o.tracePath = c.trace;
        Runtime runtime(std::move(o));
        std::string error;
        EXPECT_FALSE(runtime.Start(error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(runtime.Step()) << "a runtime that did not start runs no frame";
    }
    // A script's events are the headless platform's to play.
    ClockPlatform window;
    // The last row changed no file, so the content is good here and only the pairing of a script
    // with this platform can make Start fail.
    RuntimeOptions o = Options();
    o.platform = &window;
    Runtime runtime(std::move(o));
    std::string error;
    EXPECT_FALSE(runtime.Start(error));
    EXPECT_NE(error.find("an input script plays on the headless platform only"), std::string::npos) << error;
    SetLogToStderr(true);
}

}  // namespace
}  // namespace engine
