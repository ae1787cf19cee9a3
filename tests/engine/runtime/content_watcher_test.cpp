/*
 * The tests change files and folders in temporary directories the way editors and shells do, and
 * check what ContentWatcher reports. Poll is called once a frame: the poll that sees a change
 * holds it back, and a later one that finds nothing new returns true, so a single save is reported
 * on the second poll. TakeChanges then hands over the changed paths, relative to the watched
 * folder, and leaves the list empty for the next save. A folder that comes or goes has a marker
 * entry of its own instead of a file path.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/content_watcher.h"
#include "tests/engine/store/store_fixture.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::WriteAll;
using Strings = std::vector<std::string>;

// Public: the table's save steps work on the fixture.
class ContentWatcherTest : public ::testing::Test {
public:
    // The files are written before the watcher starts, so they are the starting state and not
    // changes. The ASSERT keeps the test body from running when the start fails.
    void SetUp() override {
        fs::create_directories(Root() / "scenes");
        fs::create_directories(Root() / "anim");
        Write("scenes.json", "{}");
        Write("scenes/game.json", "{}");
        Write("anim/player.json", "{}");
        std::string error;
        ASSERT_TRUE(watcher.Start(Root(), error)) << error;
    }

    const fs::path& Root() const { return temp.Path(); }
    void Write(const std::string& name, const std::string& text) { WriteAll(Root() / name, text); }
    void Rename(const std::string& from, const std::string& to) { fs::rename(Root() / from, Root() / to); }

    // Polls as a frame loop would until the watcher reports, at most a few frames.
    int FramesUntilReported() {
        // The result counts the poll that reported: 2 means one poll saw the change and the next
        // was quiet. After five polls without a report it is 0.
        for (int frame = 1; frame <= 5; ++frame)
            if (watcher.Poll()) return frame;
        return 0;
    }

    // Declared before the watcher, so the watcher is destroyed first, while its folder still
    // exists.
    TempDir temp;
    ContentWatcher watcher;
};

// `save` makes the change through the fixture, and `changed` holds the entries the report must
// contain.
struct SaveCase {
    const char* how;
    std::function<void(ContentWatcherTest&)> save;
    Strings changed;
};

TEST_F(ContentWatcherTest, EveryWayOfSavingIsReportedOnceTheFolderIsQuiet) {
    // The cases share one tree and one watcher, so their order counts: player.json is deleted only
    // after the cases that need it, and the folder made last is used again after the loop.
    const std::vector<SaveCase> cases = {
        {"written in place", [](ContentWatcherTest& t) { t.Write("scenes/game.json", R"({"objects": []})"); },
         {"scenes/game.json"}},
        {"written aside and renamed over the old file",
         [](ContentWatcherTest& t) {
             // The temporary file lies in a watched folder too, but the count of one entry below
             // shows that it must not be reported.
             t.Write("scenes/.game.json.tmp", "{}");
             t.Rename("scenes/.game.json.tmp", "scenes/game.json");
         },
         {"scenes/game.json"}},
        {"old file renamed to a backup, new one written",
         [](ContentWatcherTest& t) {
             // For a moment no player.json exists, and a backup comes and goes beside it. The
             // report must still be the one content file.
             t.Rename("anim/player.json", "anim/player.json~");
             t.Write("anim/player.json", "{}");
             fs::remove(t.Root() / "anim/player.json~");
         },
         {"anim/player.json"}},
        {"two files in one go", [](ContentWatcherTest& t) {
             // scenes.json is written twice with another file in between, and must still come out
             // as one entry.
             t.Write("scenes.json", "{}");
             t.Write("anim/player.json", "{}");
             t.Write("scenes.json", "{ }");
         },
         {"scenes.json", "anim/player.json"}},
        {"deleted", [](ContentWatcherTest& t) { fs::remove(t.Root() / "anim/player.json"); }, {"anim/player.json"}},
        {"a folder made after the start", [](ContentWatcherTest& t) {
             // The folder and its file are both made before the next poll. Only the folder's
             // marker is required here, and the number of entries is left open.
             fs::create_directories(t.Root() / "anim/more");
             t.Write("anim/more/ball.json", "{}");
         },
         {""}},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.how);
        c.save(*this);
        EXPECT_FALSE(watcher.Poll()) << "the poll that sees the save waits for a quiet one";
        // The poll above already saw the save, so this is the second one, and it is quiet.
        EXPECT_EQ(FramesUntilReported(), 1);
        const Strings changed = watcher.TakeChanges();
        for (const std::string& file : c.changed)
            EXPECT_NE(std::find(changed.begin(), changed.end(), file), changed.end()) << "missing " << file;
        if (c.changed != Strings{""}) {
            EXPECT_EQ(changed.size(), c.changed.size()) << "each file once";
        }
        EXPECT_EQ(FramesUntilReported(), 0) << "one save is reported once";
    }
    // Files in the folder made after the start are watched too.
    Write("anim/more/ball.json", R"({"states": []})");
    // Nothing has been polled since this save, so the count is 2: one poll sees it and the next
    // reports it.
    EXPECT_EQ(FramesUntilReported(), 2);
    EXPECT_EQ(watcher.TakeChanges(), Strings{"anim/more/ball.json"});
}

TEST_F(ContentWatcherTest, FoldersAreWatchedWhileTheyAreInsideTheTree) {
    // Also empties the list, so that each step below is judged by its own changes only.
    auto settle = [&] {
        const int frames = FramesUntilReported();
        const Strings changes = watcher.TakeChanges();
        EXPECT_NE(std::find(changes.begin(), changes.end(), ""), changes.end()) << "a folder came or went";
        return frames;
    };
    // Taken away with its files, and made again in its place.
    fs::remove_all(Root() / "anim");
    EXPECT_EQ(settle(), 2);
    fs::create_directories(Root() / "anim/deep");
    EXPECT_EQ(settle(), 2);
    Write("anim/deep/ball.json", "{}");
    EXPECT_EQ(FramesUntilReported(), 2);
    EXPECT_EQ(watcher.TakeChanges(), Strings{"anim/deep/ball.json"});

    // Moved out of the tree it is forgotten; moved back in, it and the folders below it count again.
    TempDir away;
    // A rename cannot cross file systems, so this needs both temporary folders on the same one.
    fs::rename(Root() / "anim", away.Path() / "anim");
    EXPECT_EQ(settle(), 2);
    // A write to the folder while it is outside: a watch that had stayed on it would report this.
    WriteAll(away.Path() / "anim/deep/ball.json", "{}");
    EXPECT_EQ(FramesUntilReported(), 0);
    fs::rename(away.Path() / "anim", Root() / "anim");
    EXPECT_EQ(settle(), 2);
    Write("anim/deep/ball.json", "{}");
    EXPECT_EQ(FramesUntilReported(), 2);
    EXPECT_EQ(watcher.TakeChanges(), Strings{"anim/deep/ball.json"});
}

// The content folder itself taken away and made again (mv content old && cp -r old content): the new
// folder is the content from then on, the old one no longer.
TEST(ContentWatcherRoot, AFolderMadeAgainUnderTheSameNameIsWatched) {
    // The content is a folder inside the temporary one, so it can be renamed away while its parent
    // stays.
    TempDir base;
    const fs::path content = base.Path() / "content";
    fs::create_directories(content / "scenes");
    WriteAll(content / "scenes/game.json", "{}");
    ContentWatcher watcher;
    std::string error;
    ASSERT_TRUE(watcher.Start(content, error)) << error;
    // The caller sets the limit because finding a folder made again is given up to 60 polls, while
    // a change in a watched folder is given 5.
    auto framesUntilReported = [&](int frames) {
        for (int frame = 1; frame <= frames; ++frame)
            if (watcher.Poll()) return frame;
        return 0;
    };

    fs::rename(content, base.Path() / "old");
    EXPECT_GT(framesUntilReported(5), 0) << "the folder went";
    EXPECT_EQ(watcher.TakeChanges(), Strings{""});
    fs::copy(base.Path() / "old", content, fs::copy_options::recursive);
    EXPECT_GT(framesUntilReported(60), 0) << "a folder came under its name";
    EXPECT_EQ(watcher.TakeChanges(), Strings{""});

    WriteAll(base.Path() / "old/scenes/game.json", "{\"old\": 1}");
    // Given the full 60 polls, so that a late report from the old folder would still be caught.
    EXPECT_EQ(framesUntilReported(60), 0) << "the old folder is no longer the content";
    WriteAll(content / "scenes/game.json", "{\"new\": 1}");
    EXPECT_GT(framesUntilReported(5), 0);
    EXPECT_EQ(watcher.TakeChanges(), Strings{"scenes/game.json"});

    fs::remove_all(content);
    EXPECT_GT(framesUntilReported(5), 0) << "the folder was deleted";
    const Strings deleted = watcher.TakeChanges();
    // Searched for rather than compared whole, since the files deleted along with the folder may
    // be listed too.
    EXPECT_NE(std::find(deleted.begin(), deleted.end(), ""), deleted.end()) << ::testing::PrintToString(deleted);
    fs::create_directories(content / "scenes");
    EXPECT_GT(framesUntilReported(60), 0);
    watcher.TakeChanges();
    WriteAll(content / "scenes/game.json", "{}");
    EXPECT_GT(framesUntilReported(5), 0);
    EXPECT_EQ(watcher.TakeChanges(), Strings{"scenes/game.json"});
}

TEST_F(ContentWatcherTest, EditorsSwapBackupAndLockFilesAreNotContent) {
    // Each name fails in its own way: a leading dot or hash, a trailing tilde or hash, another
    // extension or none, and an extension with no name before it. Some of them end in .json and
    // must still be passed over.
    for (const char* name : {"scenes/.game.json.swp", "scenes/game.json~", "scenes/.#game.json", "scenes/#game.json#",
                             "scenes/4913", "notes.txt", ".json"})
        Write(name, "x");
    EXPECT_EQ(FramesUntilReported(), 0);
    EXPECT_TRUE(watcher.TakeChanges().empty());
}

TEST_F(ContentWatcherTest, PollingAQuietFolderAllocatesNothing) {
    // One whole save and report first, so that the lists have their storage before counting
    // starts.
    Write("scenes/game.json", "{}");
    ASSERT_EQ(FramesUntilReported(), 2);
    watcher.TakeChanges();
    test_support::ResetAllocationCount();
    test_support::CountAllocations(true);
    bool reported = false;
    // The |= does not short-circuit, so Poll runs on all 1000 turns even if one of them reports.
    for (int frame = 0; frame < 1000; ++frame) reported |= watcher.Poll();
    test_support::CountAllocations(false);
    EXPECT_FALSE(reported);
    EXPECT_EQ(test_support::AllocationCount(), 0);
}

TEST(ContentWatcherStart, AFolderThatIsNotThereIsAnErrorNamingIt) {
    TempDir temp;
    ContentWatcher watcher;
    std::string error;
    EXPECT_FALSE(watcher.Start(temp.Path() / "missing", error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    // Polling after a failed start is allowed and reports nothing.
    EXPECT_FALSE(watcher.Poll());
}

}  // namespace
}  // namespace engine
