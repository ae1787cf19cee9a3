/*
 * The tests run a Runtime on a small content folder in a temporary directory, change its files and
 * reload them, either by calling ReloadContentNow or by letting the runtime watch the folder.
 * Loading and switching are separate steps: the call reads the files and returns the problem, if
 * there is one, while the scene is rebuilt only at the end of the next Step. A Ref taken before
 * the reload shows whether the old objects still live, and the field of Tuned and the animator's
 * state show which version of the files is in use.
 */
#include <sys/stat.h>

// Content reloaded while the runtime runs: the scene restarts from the new files, or, when they do not
// load, keeps running as it was and says why.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/core/component_registry.h"
#include "engine/core/content.h"
#include "engine/runtime/runtime.h"
#include "tests/engine/store/store_fixture.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test_support::LogCapture;
using test_support::TempDir;
using test_support::WriteAll;

// The default 0 differs from the speeds the tests write (1, 2.5 and 3), so a field that was not
// loaded cannot pass for one that was.
class Tuned final : public Component {
public:
    float _speed = 0;

    static void Reflect(Fields<Tuned>& fields) { fields.Add("_speed", &Tuned::_speed); }
};

// Field is the scene that runs. Other is there to show that a reload also checks the files of
// scenes that are not active.
constexpr const char* kSceneList = R"({"scenes": [{"index": 0, "name": "Field", "file": "scenes/field.json"},
                                                 {"index": 1, "name": "Other", "file": "scenes/other.json"}]})";

// The speed is pasted in as bare JSON, so it has to be the text of a number: Field("2.5") gives
// "_speed": 2.5.
std::string Field(const std::string& speed) {
    return R"({"objects": [{"name": "Thing", "components": [{"type": "Tuned", "_speed": )" + speed +
           R"(}, {"type": "Animator", "_controller": "mover.json"}]}]})";
}

// Both states are in the file whichever is the default, so the state must be Walk or Run, and only
// the default tells one version from the other.
std::string Mover(const std::string& state) {
    return R"({"defaultState": ")" + state + R"(", "states": [{"name": "Walk", "clip": {"length": 1}},
                                                       {"name": "Run", "clip": {"length": 1}}]})";
}

class ContentReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Instance().Register<Tuned>("Tuned");
        WriteFirstContent();
    }

    // Kept apart from SetUp because the failure test calls it again to mend the folder. Folders
    // that exist are left alone and the four files are written anew, whether they were changed or
    // deleted.
    void WriteFirstContent() {
        fs::create_directories(Content() / "scenes");
        fs::create_directories(Content() / "anim");
        Write("scenes.json", kSceneList);
        Write("scenes/field.json", Field("1"));
        Write("scenes/other.json", R"({"objects": []})");
        Write("anim/mover.json", Mover("Walk"));
    }
    fs::path Content() const { return temp.Path() / "content"; }
    void Write(const std::string& name, const std::string& text) { WriteAll(Content() / name, text); }
    // As editors that save by rename do: the whole new file appears at once.
    void SaveByRename(const std::string& name, const std::string& text) {
        // Both names are in the same folder, so the rename stays within one file system and
        // replaces the old file in one step.
        Write(name + ".new", text);
        fs::rename(Content() / (name + ".new"), Content() / name);
    }

    RuntimeOptions Options() {
        RuntimeOptions o;
        o.contentDir = Content();
        o.dataDir = (temp.Path() / "data").string();
        return o;
    }
    // Looks the object up afresh on each call, so after a rebuild it gives the new component, or
    // null when the scene has no Thing.
    static Ref<Tuned> Thing(Runtime& runtime) {
        GameObject* thing = runtime.GetWorld().FindByPath("Thing");
        return thing ? thing->GetComponent<Tuned>() : nullptr;
    }
    // Has no null checks: the running scene must hold a Thing with an Animator.
    static std::string State(Runtime& runtime) {
        return runtime.GetWorld().FindByPath("Thing")->GetComponent<Animator>()->CurrentStateName();
    }

    TempDir temp;
};

TEST_F(ContentReloadTest, TheSceneRestartsAtTheEndOfTheNextFrameFromTheNewFiles) {
    Runtime runtime(Options());
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    LogCapture log;  // on the runtime's own log, now that its world is current
    for (int i = 0; i < 10; ++i) runtime.Step();
    // Held across the reload on purpose: the Ref turns false once the scene that owned the
    // component is torn down.
    const Ref<Tuned> before = Thing(runtime);
    ASSERT_EQ(State(runtime), "Walk");

    Write("scenes/field.json", Field("2.5"));
    Write("anim/mover.json", Mover("Run"));
    EXPECT_EQ(runtime.ReloadContentNow(), "");
    EXPECT_TRUE(before) << "the running frame finishes on the old scene";

    runtime.Step();
    EXPECT_FALSE(before) << "the scene was rebuilt";
    ASSERT_TRUE(Thing(runtime));
    EXPECT_EQ(Thing(runtime)->_speed, 2.5f);
    EXPECT_EQ(State(runtime), "Run") << "animator controllers are read again";
    EXPECT_EQ(runtime.GetWorld().ActiveScene().name, "Field");
    EXPECT_TRUE(log.Contains("info", "content reloaded")) << "the log says so";
}

TEST_F(ContentReloadTest, ContentThatDoesNotLoadKeepsTheSceneRunningAndSaysWhy) {
    struct Case {
        const char* file;
        const char* text;  // nullptr: the file is deleted, or with `pipe` renamed over by a FIFO
        std::vector<const char*> mentions;
        bool pipe = false;
    };
    // Each text breaks one file in one way, and the mentions are the parts of the message an
    // author needs to find the mistake. The other.json case fails although Field is the scene that
    // is running.
    const Case cases[] = {
        {"scenes/field.json", "{\"objects\": [\n  {\"name\": \"Thing\",,}]}", {"field.json", "line 2", "malformed JSON"}},
        {"scenes/field.json", R"({"objects": [{"name": "Thing", "components": [{"type": "Tuned", "_sped": 2}]}]})",
         {"field.json", "object \"Thing\"", "field \"_sped\"", "unknown field"}},
        {"scenes/field.json", nullptr, {"field.json", "cannot be read"}},
        {"scenes/other.json", R"({"objects": [{"name": "X", "components": [{"type": "Rocket"}]}]})",
         {"other.json", "unknown component type \"Rocket\""}},
        {"scenes.json", R"({"scenes": [{"index": 0, "name": "Field"}]})", {"scenes.json", "\"file\""}},
        {"anim/mover.json", R"({"defaultState": "Fly", "states": [{"name": "Walk", "clip": {"length": 1}}]})",
         {"anim/mover.json", "Fly"}},
        // A FIFO renamed in is refused at once: opening it to wait for a writer would freeze the window.
        {"scenes/field.json", nullptr, {"field.json", "is a FIFO (named pipe), not a regular file"}, true},
        {"anim/mover.json", nullptr, {"anim/mover.json", "is a FIFO (named pipe), not a regular file"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.text ? " rewritten" : c.pipe ? " made a FIFO" : " deleted"));
        WriteFirstContent();
        Runtime runtime(Options());
        std::string error;
        ASSERT_TRUE(runtime.Start(error)) << error;
        LogCapture log;
        runtime.Step();
        const Ref<Tuned> before = Thing(runtime);

        if (c.text) {
            Write(c.file, c.text);
        } else if (c.pipe) {
            // mkfifo fails on a name that exists, so the pipe is made under a free name and
            // renamed over the content file.
            ASSERT_EQ(::mkfifo((Content() / "pipe").c_str(), 0600), 0);
            fs::rename(Content() / "pipe", Content() / c.file);
        } else {
            fs::remove(Content() / c.file);
        }
        const std::string problem = runtime.ReloadContentNow();
        for (const char* mention : c.mentions) EXPECT_NE(problem.find(mention), std::string::npos) << problem;
        EXPECT_TRUE(log.Contains("error", problem)) << "the log has the problem";
        // A reload that had gone through would rebuild the scene within the first of these frames,
        // so five of them show that no rebuild is pending.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(runtime.Step());
        EXPECT_TRUE(before) << "the old scene runs on";
        EXPECT_EQ(State(runtime), "Walk");

        // Once the file is mended the reload goes through.
        if (c.pipe) fs::remove(Content() / c.file);
        // The pipe has to be gone by now, since opening a FIFO for writing waits for a reader.
        // Changed and deleted files are simply written again.
        WriteFirstContent();
        EXPECT_EQ(runtime.ReloadContentNow(), "");
        runtime.Step();
        EXPECT_FALSE(before);
        EXPECT_TRUE(Thing(runtime));
    }
}

TEST_F(ContentReloadTest, WatchingRestartsTheSceneAfterASaveAndReportsEachAttempt) {
    std::vector<std::string> reports;
    RuntimeOptions o = Options();
    o.watchContent = true;
    // The view is copied into a string because the reports are read long after the callback has
    // returned.
    o.contentReloaded = [&](std::string_view problem) { reports.emplace_back(problem); };
    Runtime runtime(std::move(o));
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    LogCapture log;
    // A second of frames first, so that buffers filled on first use are not counted below.
    for (int i = 0; i < 60; ++i) runtime.Step();

    // Frames of a running scene and a quiet folder cost no allocation.
    test_support::ResetAllocationCount();
    test_support::CountAllocations(true);
    for (int i = 0; i < 120; ++i) runtime.Step();
    // Counting stops before the check, so that only the 120 steps are measured.
    test_support::CountAllocations(false);
    EXPECT_EQ(test_support::AllocationCount(), 0);

    SaveByRename("scenes/field.json", Field("3"));
    int frames = 0;
    // Thing is looked up on every turn because the rebuild destroys the component it found before.
    // The limit of 10 frames turns a missed save into a failure instead of a hang.
    while (Thing(runtime)->_speed != 3.0f && frames < 10) {
        runtime.Step();
        ++frames;
    }
    EXPECT_EQ(Thing(runtime)->_speed, 3.0f);
    // The poll that sees the save, the quiet one that reloads, the frame whose end rebuilds the scene.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(reports, (std::vector<std::string>{""}));

    const Ref<Tuned> before = Thing(runtime);
    // Cut off in the middle of the array, as a file caught half written would be. Ten frames are
    // well over the three that a good save needed.
    Write("scenes/field.json", R"({"objects": [)");
    for (int i = 0; i < 10; ++i) runtime.Step();
    // Must stop the test when it fails, because reports[1] is read next.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[1].find("field.json"), std::string::npos) << reports[1];
    EXPECT_TRUE(before) << "a broken save leaves the scene running";
    EXPECT_EQ(before->_speed, 3.0f);
    EXPECT_TRUE(log.Contains("error", reports[1]));
}

}  // namespace
}  // namespace engine
