/*
 * Exercises the preferences store against real files in a temporary folder: saving, reopening,
 * damaged input, failing writes, links, pipes, read-only opening and the check on output paths.
 * Most tests follow one path: prepare the folder, open a store, set values, Save, then compare the
 * raw bytes, a second store opened on the same folder and the captured log. A process-wide hook
 * called between writing the temporary and renaming it lets tests count writes or stop them, and a
 * flush listener shows which keys a Save reported. Tables of cases drive the groups that differ in
 * their input alone.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/backend.h"
#include "engine/store/preferences_store.h"
#include "store_fixture.h"

namespace engine {
namespace {

using test_support::LogCapture;
using test_support::MatchesWhole;
using test_support::ReadAll;
using test_support::TempDir;
using test_support::WriteAll;

namespace fs = std::filesystem;

// Gives bare names, not full paths, and does not descend into subfolders. Directory iteration has
// no fixed order, so the sort is what lets tests compare whole lists and index into them.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

class FileStore : public ::testing::Test {
protected:
    // The hook is global while the lambdas installed by the tests capture local variables by
    // reference. Left in place, it would be called by a later test's Save after those variables
    // are gone.
    ~FileStore() override { detail::SetBeforeRenameHook(nullptr); }
    fs::path File() const { return _dir.Path() / "preferences.json"; }
    TempDir _dir;
    LogCapture _log;
};

TEST_F(FileStore, ValuesSurviveReopeningAndFileIsAnObjectOfStrings) {
    // The entries cover base64 padding, characters that JSON must escape (quote, backslash,
    // newline, tab), text outside ASCII in both key and value, and an empty value, which has to
    // stay distinct from a missing key.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"GameSave", "c2F2ZQ=="}, {"quote\"and\\slash", "line\nbreak\ttab"}, {"Çiğ", "Dövüş €"}, {"empty", ""}};
    {
        auto store = OpenFileStore(_dir.Path());
        for (const auto& [key, value] : entries) store->SetString(key, value);
        ASSERT_TRUE(store->Save());
    }
    auto reopened = OpenFileStore(_dir.Path());
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(reopened->HasKey(key)) << key;
        // The fallback differs from all stored values. Without it, a lost "empty" entry could come
        // back as an empty string and pass unnoticed.
        EXPECT_EQ(reopened->GetString(key, "absent"), value) << key;
    }
    EXPECT_FALSE(reopened->HasKey("other"));
    EXPECT_EQ(reopened->GetString("other", "fallback"), "fallback");

    // Parsed with the JSON library rather than through the store, so a mistake shared by the
    // store's own writer and reader would still show.
    const nlohmann::json onDisk = nlohmann::json::parse(ReadAll(File()));
    ASSERT_TRUE(onDisk.is_object());
    EXPECT_EQ(onDisk.size(), entries.size());
    for (const auto& [key, value] : entries) EXPECT_EQ(onDisk.at(key), value);
    // Only the store file is left: no temporary or damaged files.
    EXPECT_EQ(FilesIn(_dir.Path()), std::vector<fs::path>{"preferences.json"});
    EXPECT_TRUE(_log.lines.empty());
}

TEST_F(FileStore, DeleteAllThenSaveLeavesAnEmptyStore) {
    {
        auto store = OpenFileStore(_dir.Path());
        store->SetString("a", "1");
        store->SetString("b", "2");
        ASSERT_TRUE(store->Save());
        // DeleteAll takes effect in memory at once, as the next check shows; the file follows with
        // the Save after it.
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("a"));
        ASSERT_TRUE(store->Save());
    }
    auto reopened = OpenFileStore(_dir.Path());
    EXPECT_FALSE(reopened->HasKey("a"));
    EXPECT_FALSE(reopened->HasKey("b"));
    // An emptied store leaves a file holding an empty object; the file is not removed.
    EXPECT_EQ(nlohmann::json::parse(ReadAll(File())), nlohmann::json::object());
}

TEST_F(FileStore, BytesThatAreNotUtf8AreReplacedWithAWarningNamingTheKey) {
    {
        auto store = OpenFileStore(_dir.Path());
        // The literal is split because a hex escape takes as many hex digits as follow it: written
        // in one piece, the letter b would become part of the escape.
        store->SetString("binary", "a\xff" "b");
        store->SetString("fine", "ok");
        ASSERT_TRUE(store->Save());
    }
    EXPECT_TRUE(_log.Contains("warning", "\"binary\"")) << ::testing::PrintToString(_log.lines);
    // One line in total: the entry with valid text adds no warning of its own.
    EXPECT_EQ(_log.lines.size(), 1u);
    auto reopened = OpenFileStore(_dir.Path());
    // The single invalid byte becomes U+FFFD, which is the three bytes EF BF BD in UTF-8. The
    // letters on either side are kept.
    EXPECT_EQ(reopened->GetString("binary"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(reopened->GetString("fine"), "ok");
}

TEST_F(FileStore, MissingFolderIsCreated) {
    // Neither "a" nor "b" exists yet, so two levels have to be created.
    const fs::path nested = _dir.Path() / "a" / "b";
    auto store = OpenFileStore(nested);
    store->SetString("k", "v");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(OpenFileStore(nested)->GetString("k"), "v");
}

// Saves inside a batch (nested too) hand their keys to the listener at once and reach the file in one
// write when the outermost batch ends; a batch in which nobody saved writes nothing.
TEST_F(FileStore, SavesInsideABatchLandInOneWriteAtItsEnd) {
    auto store = OpenFileStore(_dir.Path());
    std::vector<std::string> heard;
    store->SetFlushListener([&](std::string_view key) { heard.emplace_back(key); });
    int renames = 0;
    // The hook runs once for each write that reaches its rename, so the counter stands for the
    // number of file writes. The comma expression counts and then returns true, which lets the
    // rename go ahead.
    detail::SetBeforeRenameHook([&](const fs::path&) { return ++renames, true; });
    {
        const PreferencesStore::WriteBatch outer(*store);
        store->SetString("coins", "24");
        EXPECT_TRUE(store->Save());
        // The listener has heard the key although the file does not exist yet: inside a batch,
        // being heard does not mean being on disk.
        EXPECT_EQ(heard, std::vector<std::string>{"coins"});
        {
            const PreferencesStore::WriteBatch inner(*store);
            store->SetString("level", "3");
            store->SetString("best", "48");
            EXPECT_TRUE(store->Save());
        }
        // The inner batch has ended by now, yet nothing is written, because the outer one is still
        // open.
        EXPECT_EQ(renames, 0);
        EXPECT_FALSE(fs::exists(File()));
        store->SetString("late", "x");  // set after the last Save: written, heard at the end
    }
    EXPECT_EQ(renames, 1);
    // Keys come sorted within one Save, not across Saves: "best" is heard before "level" although
    // it was set after it, while "coins" stays first because its Save came earlier.
    EXPECT_EQ(heard, (std::vector<std::string>{"coins", "best", "level", "late"}));
    EXPECT_EQ(nlohmann::json::parse(ReadAll(File())),
              (nlohmann::json{{"coins", "24"}, {"level", "3"}, {"best", "48"}, {"late", "x"}}));
    {
        // A value set without a Save does not make the batch write when it ends, so the rename
        // count stays at 1 and the key stays out of the file.
        const PreferencesStore::WriteBatch idle(*store);
        store->SetString("unsaved", "y");
    }
    EXPECT_EQ(renames, 1);
    EXPECT_FALSE(nlohmann::json::parse(ReadAll(File())).contains("unsaved"));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(_log.lines.empty()) << _log.lines.front();
}

// A batch whose write fails says so, and what it held goes out (and is heard again) with the next Save.
TEST_F(FileStore, ABatchWhoseWriteFailsKeepsItsKeysForTheNextSave) {
    auto store = OpenFileStore(_dir.Path());
    store->SetString("level", "2");
    ASSERT_TRUE(store->Save());
    std::vector<std::string> heard;
    store->SetFlushListener([&](std::string_view key) { heard.emplace_back(key); });
    // Returning false stops the save just before the rename, which makes the batch's write fail
    // while the old file stays where it is.
    detail::SetBeforeRenameHook([](const fs::path&) { return false; });
    {
        const PreferencesStore::WriteBatch batch(*store);
        store->SetString("level", "3");
        store->SetString("coins", "24");
        // The result is not checked here: the write happens when the batch ends, after this call
        // has returned. The failure has to be read from SaveError afterwards.
        store->Save();
    }
    EXPECT_FALSE(store->SaveError().empty());
    EXPECT_EQ(nlohmann::json::parse(ReadAll(File())), (nlohmann::json{{"level", "2"}}));
    detail::SetBeforeRenameHook(nullptr);
    // Forgets what was heard during the batch, so that the next comparison shows just the keys
    // repeated by the successful Save.
    heard.clear();
    ASSERT_TRUE(store->Save()) << store->SaveError();
    EXPECT_EQ(heard, (std::vector<std::string>{"coins", "level"}));
    EXPECT_EQ(nlohmann::json::parse(ReadAll(File())), (nlohmann::json{{"level", "3"}, {"coins", "24"}}));
}

TEST_F(FileStore, CrashBeforeRenameKeepsTheOldFileIntact) {
    auto store = OpenFileStore(_dir.Path());
    store->SetString("level", "old");
    ASSERT_TRUE(store->Save());
    // Kept as raw bytes, so the later comparison would catch even a rewrite that holds the same
    // values in another layout.
    const std::string before = ReadAll(File());

    std::string tempContents;
    detail::SetBeforeRenameHook([&](const fs::path& temp) {
        EXPECT_EQ(temp.parent_path(), _dir.Path());  // same folder, so the rename is atomic
        // The temporary has to be read inside the hook, the moment when it is fully written but
        // not yet renamed.
        tempContents = ReadAll(temp);
        return false;  // the process "dies" here
    });
    store->SetString("level", "new");
    store->SetString("extra", "x");
    EXPECT_FALSE(store->Save());

    // The new file was complete before the rename would have happened...
    const nlohmann::json written = nlohmann::json::parse(tempContents);
    EXPECT_EQ(written.at("level"), "new");
    EXPECT_EQ(written.at("extra"), "x");
    // ...and the store file is untouched and still reads back as the old values.
    EXPECT_EQ(ReadAll(File()), before);
    detail::SetBeforeRenameHook(nullptr);
    {
        auto afterCrash = OpenFileStore(_dir.Path());
        // A store opened now sees what a restarted process would see: the old level and no
        // "extra". The first store still holds the new values in memory, which is why its later
        // Save can succeed without setting them again.
        EXPECT_EQ(afterCrash->GetString("level"), "old");
        EXPECT_FALSE(afterCrash->HasKey("extra"));
    }
    // Neither the save stopped by the hook nor opening the folder again logs anything.
    EXPECT_TRUE(_log.lines.empty()) << _log.lines.front();

    // The surviving process saves again without trouble.
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(OpenFileStore(_dir.Path())->GetString("level"), "new");
}

// Temporaries of saves that were killed before their rename are cleared when the store opens again;
// one that a running process may still rename is left alone, and so is anything not named like one.
TEST_F(FileStore, OpeningRemovesTemporariesOfDeadProcessesOnly) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and does not flush output buffers copied from the parent, so
    // the child cannot print or finish the test run a second time.
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // reaped: no process has this id now
    // Both the names saves give now (pid and a random part) and the older pid-only ones.
    const std::string deadPid = std::to_string(child);
    // The third name bears the id of this very process and is still expected to go, so a live
    // process id does not by itself protect a temporary.
    const std::vector<std::string> dead = {"preferences.json.tmp-" + deadPid + "-0123456789abcdef",
                                           "preferences.json.tmp-" + deadPid,
                                           "preferences.json.tmp-" + std::to_string(::getpid()) + "-00ff00ff00ff00ff"};
    // The parent process is certainly running, so its temporary must stay. The others each break
    // the name pattern: an id that is not a number, a suffix that is not hex digits, an empty
    // suffix, and a different file name in front.
    const std::vector<std::string> kept = {"preferences.json.tmp-" + std::to_string(::getppid()) + "-0123456789abcdef",
                                           "preferences.json.tmp-notapid", "preferences.json.tmp-" + deadPid + "-XYZ",
                                           "preferences.json.tmp-" + deadPid + "-", "other.tmp-1"};
    for (const auto& name : dead) WriteAll(_dir.Path() / name, "{}");
    for (const auto& name : kept) WriteAll(_dir.Path() / name, "{}");

    auto store = OpenFileStore(_dir.Path());
    std::vector<fs::path> expected(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(_dir.Path()), expected);
    EXPECT_TRUE(_log.lines.empty()) << _log.lines.front();
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    // Compared as the text right after the opening parenthesis of the warning, so it has to match
    // from the first word of the reason.
    const char* why;  // what the warning gives as the reason
};

class DamagedFile : public FileStore, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, IsMovedAsideWithItsBytesAndStoreStartsEmpty) {
    WriteAll(File(), GetParam().bytes);
    auto store = OpenFileStore(_dir.Path());
    EXPECT_FALSE(store->HasKey("a"));

    std::vector<fs::path> files = FilesIn(_dir.Path());
    // One file in total: a file with nothing readable is moved, not copied, so no preferences.json
    // remains until the next Save.
    ASSERT_EQ(files.size(), 1u);
    const std::string aside = files[0].string();
    // The name carries a date and time in the form 20261224T101500Z. It depends on the clock, so
    // it is matched by pattern.
    EXPECT_TRUE(MatchesWhole(aside, R"(preferences\.json\.damaged-[0-9]{8}T[0-9]{6}Z)")) << aside;
    // Compared inside EXPECT_TRUE rather than EXPECT_EQ, so that a failure in the case larger than
    // 4 MiB does not print both contents.
    EXPECT_TRUE(ReadAll(_dir.Path() / aside) == GetParam().bytes);
    EXPECT_TRUE(_log.Contains("warning", (_dir.Path() / aside).string())) << ::testing::PrintToString(_log.lines);
    EXPECT_TRUE(_log.Contains("warning", File().string() + " could not be read (" + GetParam().why));

    // The game goes on with a fresh file.
    store->SetString("a", "1");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(OpenFileStore(_dir.Path())->GetString("a"), "1");
}

// The two cut cases end before their first value is complete, so no entry can be rescued and the
// whole file counts as damaged. The oversized case is well-formed JSON: 7 bytes open the object, 2
// close it, and the value alone fills the cap, which puts the file 9 bytes over the limit.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::Values(DamagedCase{"not_json", "this is not json", "it is not a JSON object"},
                                           DamagedCase{"cut_before_the_first_entry", "{\"a", "it is not a JSON object"},
                                           DamagedCase{"empty_file", "", "it is not a JSON object"},
                                           DamagedCase{"array", "[\"a\", \"1\"]", "it is not a JSON object"},
                                           DamagedCase{"unterminated_string", "{\"a\": \"1}", "it is not a JSON object"},
                                           // Read no further than the cap: a store never grows this big.
                                           DamagedCase{"larger_than_4_MiB",
                                                       "{\"a\": \"" + std::string(detail::kMaxStoreFileBytes, 'x') + "\"}",
                                                       "it is larger than 4 MiB"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One entry that cannot be read costs that entry only: every other one loads, the file as it was is
// copied aside byte for byte, and the next Save writes the readable entries back.
struct BadEntryCase {
    const char* name;
    // Spliced between two good entries, so it is written without a comma at either end.
    std::string entry;     // one member of the object, as raw bytes
    const char* named;     // how the warning names it
};

class BadEntry : public FileStore, public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(BadEntry, IsKeptAsideAloneAndEveryOtherEntryLoads) {
    // The text in front of the bad entry is 25 bytes long: 1 for the brace, 10 for the quoted key,
    // 2 for the colon and space, 10 for the quoted value, 2 for the comma and space. The bad entry
    // therefore starts at offset 25, which the case with an unreadable key relies on; changing
    // this prefix changes that number.
    const std::string bytes = "{\"GameSave\": \"Z2FtZQ==\", " + GetParam().entry +
                              ", \"SettingsSave\": \"c2V0\", \"StoreSave\": \"c3Rv\", \"DataSave\": \"ZGF0\"}";
    WriteAll(File(), bytes);
    auto store = OpenFileStore(_dir.Path());
    EXPECT_EQ(store->GetString("GameSave"), "Z2FtZQ==");
    EXPECT_EQ(store->GetString("SettingsSave"), "c2V0");
    EXPECT_EQ(store->GetString("StoreSave"), "c3Rv");
    EXPECT_EQ(store->GetString("DataSave"), "ZGF0");
    EXPECT_FALSE(store->HasKey("bad"));

    std::vector<fs::path> files = FilesIn(_dir.Path());
    // Unlike a wholly damaged file, this one stays in place and a copy is added. The list is
    // sorted and "preferences.json" is a prefix of the copy's name, so the copy is at index 1.
    ASSERT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
    const fs::path aside = _dir.Path() / files[1];
    EXPECT_TRUE(MatchesWhole(files[1].string(), R"(preferences\.json\.damaged-[0-9]{8}T[0-9]{6}Z)"));
    EXPECT_TRUE(ReadAll(aside) == bytes);
    EXPECT_TRUE(ReadAll(File()) == bytes) << "nothing is written before a Save";
    // Asserted rather than expected, because the checks below index the first line. One line has
    // to name both the entry and the copy.
    ASSERT_EQ(_log.lines.size(), 1u) << ::testing::PrintToString(_log.lines);
    EXPECT_TRUE(_log.Contains("warning", GetParam().named)) << _log.lines[0];
    EXPECT_TRUE(_log.Contains("warning", aside.string())) << _log.lines[0];

    ASSERT_TRUE(store->Save());
    const nlohmann::json saved = nlohmann::json::parse(ReadAll(File()));
    // The four good entries alone. This also covers the case whose broken key is not called "bad"
    // and which the HasKey check above cannot see.
    EXPECT_EQ(saved.size(), 4u);
    EXPECT_TRUE(ReadAll(aside) == bytes);
}

// The nested value has a closing brace inside a string, so skipping it takes more than looking for
// the next brace. C3 28 is a lead byte without its continuation, C0 AF is a slash encoded in two
// bytes instead of one, and D800 is half of a surrogate pair. A raw tab is not allowed inside a
// JSON string; it has to be escaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadEntry,
    ::testing::Values(BadEntryCase{"number_value", "\"bad\": 1", "key \"bad\""},
                      BadEntryCase{"null_value", "\"bad\": null", "key \"bad\""},
                      BadEntryCase{"nested_value", "\"bad\": {\"b\": [\"c\", \"}\"]}", "key \"bad\""},
                      BadEntryCase{"value_not_utf8", "\"bad\": \"\xff\xfe\"", "key \"bad\""},
                      BadEntryCase{"key_not_utf8", "\"b\xc3\x28\": \"x\"", "the entry at byte 25"},
                      BadEntryCase{"overlong_utf8", "\"bad\": \"\xc0\xaf\"", "key \"bad\""},
                      BadEntryCase{"lone_surrogate", "\"bad\": \"\\ud800\"", "key \"bad\""},
                      BadEntryCase{"bad_escape", "\"bad\": \"\\q\"", "key \"bad\""},
                      BadEntryCase{"raw_control_character", "\"bad\": \"a\tb\"", "key \"bad\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStore, EscapesAndSurrogatePairsReadAsTheTextTheyStandFor) {
    WriteAll(File(), R"({"k\u00e7": "\ud83c\udfc0 \"q\" \\ \/ \b\f\n\r\t"})");
    auto store = OpenFileStore(_dir.Path());
    EXPECT_EQ(store->GetString("k\xc3\xa7"), "\xf0\x9f\x8f\x80 \"q\" \\ / \b\f\n\r\t");
    EXPECT_TRUE(_log.lines.empty()) << _log.lines.front();
    EXPECT_EQ(FilesIn(_dir.Path()), std::vector<fs::path>{"preferences.json"});
}

TEST_F(FileStore, SecondDamagedFileInTheSameSecondGetsItsOwnName) {
    WriteAll(File(), "first");
    // Opening alone moves the damaged file aside, so the returned store is not needed. The
    // timestamp in the name counts whole seconds and the two opens normally fall within one, so a
    // name built from the time alone would collide and could lose the first file.
    OpenFileStore(_dir.Path());
    WriteAll(File(), "second");
    OpenFileStore(_dir.Path());
    std::vector<std::string> contents;
    for (const fs::path& name : FilesIn(_dir.Path())) contents.push_back(ReadAll(_dir.Path() / name));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

// A Save that cannot write says so once for the whole spell, names the file and the reason, keeps the
// values and pending keys, and tells the caller through SaveError; a Save that works again clears it.
struct FailingSaveCase {
    const char* name;
    // Apart from "cannot be used", these are the system's own error texts, so they depend on the
    // platform and its language.
    const char* reason;  // part of the logged line
    // Sets up the trouble (the folder already exists); returns what puts things right, or null.
    std::function<std::function<void()>(const fs::path& dir)> spoil;
};

class FailingSave : public FileStore, public ::testing::WithParamInterface<FailingSaveCase> {};

TEST_P(FailingSave, IsReportedOnceNamingTheFileAndKeepsTheValues) {
    const fs::path dir = _dir.Path() / "data";
    fs::create_directory(dir);
    const fs::path file = dir / "preferences.json";
    // Put right on every way out, so that a failing check leaves no trouble for the tests after it.
    struct Mend {
        // Null when the case has no way back. The destructor calls it on an early return too,
        // since a failed ASSERT leaves the function at once.
        std::function<void()> undo;
        ~Mend() {
            if (undo) undo();
        }
    } mend{GetParam().spoil(dir)};
    // The setup reports its own trouble with ADD_FAILURE, which does not stop the test. Without
    // this return, the checks below would run against a folder that was never spoiled.
    if (HasFailure()) return;
    auto store = OpenFileStore(dir);
    std::vector<std::string> flushed;
    store->SetFlushListener([&](std::string_view key) { flushed.emplace_back(key); });
    store->SetString("k", "v");
    // Three failing Saves in a row are one spell of trouble, so the log must hold a single line
    // afterwards.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(store->Save());
    ASSERT_EQ(_log.lines.size(), 1u) << ::testing::PrintToString(_log.lines);
    EXPECT_TRUE(_log.Contains("error", "cannot save preferences to " + file.string())) << _log.lines[0];
    EXPECT_TRUE(_log.Contains("error", GetParam().reason)) << _log.lines[0];
    EXPECT_NE(store->SaveError().find(file.string()), std::string::npos) << store->SaveError();
    EXPECT_TRUE(flushed.empty());
    EXPECT_EQ(store->GetString("k"), "v");
    // This holds as well when the folder is itself a plain file: a path that leads through a file
    // counts as not found and does not throw.
    EXPECT_FALSE(fs::exists(file));

    // A case without an undo ends here; the recovery below needs the trouble gone.
    if (!mend.undo) return;
    // The exchange empties the member before the call, so the destructor does not undo a second
    // time.
    std::exchange(mend.undo, nullptr)();
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->SaveError(), "");
    // The key was set once, before the failing Saves, and is heard now: a failed Save leaves it
    // pending.
    EXPECT_EQ(flushed, std::vector<std::string>{"k"});
    EXPECT_TRUE(_log.Contains("info", "saved to " + file.string() + " again"));
    EXPECT_EQ(OpenFileStore(dir)->GetString("k"), "v");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingSave,
    ::testing::Values(
        FailingSaveCase{"read_only_folder", "Permission denied",
                        [](const fs::path& dir) -> std::function<void()> {
                            // std::function needs a callable that can be copied, so the guard is
                            // held through a shared_ptr. Calling the undo resets the last
                            // reference and thereby destroys the guard.
                            auto readOnly = std::make_shared<test_support::ReadOnlyFolder>(dir);
                            // Reports a setup where the folder does not really refuse writes; the
                            // test body then returns before its own checks.
                            if (!readOnly->Holds()) ADD_FAILURE() << "cannot make the folder read-only here";
                            return [readOnly]() mutable { readOnly.reset(); };
                        }},
        FailingSaveCase{"folder_is_a_file", "cannot be used",
                        [](const fs::path& dir) -> std::function<void()> {
                            // The folder is still empty, so a plain remove is enough to free its
                            // name for the file.
                            fs::remove(dir);
                            WriteAll(dir, "not a folder");
                            return nullptr;
                        }},
        // A full disk as the writer sees it: no byte more may be written (the file size limit).
        FailingSaveCase{"disk_full", "File too large",
                        [](const fs::path&) -> std::function<void()> {
                            // Shared with the undo, which runs after this function has returned.
                            // Going over the limit raises SIGXFSZ, which ends the process by
                            // default; with the signal ignored, the write fails with EFBIG, "File
                            // too large", instead.
                            auto old = std::make_shared<rlimit>();
                            ::getrlimit(RLIMIT_FSIZE, old.get());
                            ::signal(SIGXFSZ, SIG_IGN);
                            rlimit none = *old;
                            // Lowers the soft limit alone. The hard limit stays as it was, so the
                            // undo can raise the soft one again without special rights.
                            none.rlim_cur = 0;
                            ::setrlimit(RLIMIT_FSIZE, &none);
                            // The limit and the signal setting apply to the whole process, so
                            // without this undo the tests that follow could not write their files
                            // either.
                            return [old] {
                                ::setrlimit(RLIMIT_FSIZE, old.get());
                                ::signal(SIGXFSZ, SIG_DFL);
                            };
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStore, UnreadableFileIsNeverOverwritten) {
    fs::create_directory(File());  // a folder where the file should be: it cannot be read
    fs::path inside = File() / "keep";
    WriteAll(inside, "precious");
    auto store = OpenFileStore(_dir.Path());
    // The error is logged when the store opens, before any Save.
    EXPECT_TRUE(_log.Contains("error", File().string()));
    store->SetString("k", "v");
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(ReadAll(inside), "precious");
}

TEST_F(FileStore, EmptyFolderNameRefusesToSave) {
    // An empty path is also what ResolveDataDir returns when it finds no folder. The store can
    // still be used in memory; it is the Save that fails.
    auto store = OpenFileStore(fs::path());
    store->SetString("k", "v");
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(_log.Contains("error", "no data directory"));
    EXPECT_EQ(store->GetString("k"), "v");
}

TEST_F(FileStore, FlushListenerHearsEachWrittenKeyOnceInKeyOrder) {
    auto store = OpenFileStore(_dir.Path());
    std::vector<std::string> flushed;
    store->SetFlushListener([&](std::string_view key) {
        // Called after the write: the file already holds the key.
        EXPECT_TRUE(nlohmann::json::parse(ReadAll(File())).contains(std::string(key)));
        flushed.emplace_back(key);
    });
    // "b" is set twice but heard once, and "gone" is deleted before the Save and so is not heard
    // at all.
    store->SetString("b", "1");
    store->SetString("a", "1");
    store->SetString("b", "2");
    store->SetString("gone", "1");
    store->DeleteKey("gone");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(flushed, (std::vector<std::string>{"a", "b"}));

    flushed.clear();
    ASSERT_TRUE(store->Save());
    EXPECT_TRUE(flushed.empty()) << "nothing was set since the last Save";

    store->SetString("c", "1");
    // Drops "c" from the pending keys as well as from the values, which leaves "d" as the one key
    // to report.
    store->DeleteAll();
    store->SetString("d", "1");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(flushed, std::vector<std::string>{"d"});
}

// The temporary is created exclusively under a name nobody can guess: a link planted at the name the
// file used to get (pid only), or at any name, never leads a Save to write through it.
TEST_F(FileStore, TemporaryIsANewFileWithAnUnguessableName) {
    const fs::path victim = _dir.Path() / "victim";
    WriteAll(victim, "precious");
    // Planted under the name made of the process id alone, pointing at a file whose content must
    // survive both Saves.
    fs::create_symlink(victim, _dir.Path() / ("preferences.json.tmp-" + std::to_string(::getpid())));
    auto store = OpenFileStore(_dir.Path());
    std::vector<std::string> temps;
    detail::SetBeforeRenameHook([&](const fs::path& temp) {
        temps.push_back(temp.filename().string());
        struct stat info {};
        // lstat looks at the name itself; stat would follow a link and report its target as a
        // regular file. A link count of 1 rules out a second name for the same file.
        EXPECT_EQ(::lstat(temp.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode) && info.st_nlink == 1) << "a new regular file, not a link";
        // The file can be read and written by its owner alone, from before the rename on.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        return true;
    });
    store->SetString("k", "v");
    ASSERT_TRUE(store->Save());
    store->SetString("k", "w");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadAll(victim), "precious");
    ASSERT_EQ(temps.size(), 2u);
    const std::string name = "preferences\\.json\\.tmp-" + std::to_string(::getpid()) + "-[0-9a-f]{16}";
    EXPECT_TRUE(MatchesWhole(temps[0], name)) << temps[0];
    // Both Saves come from one process and share its id, so the difference has to come from the
    // random part.
    EXPECT_NE(temps[0], temps[1]);
    EXPECT_EQ(OpenFileStore(_dir.Path())->GetString("k"), "w");
}

// A preferences.json that is a link is read through, but never replaced: Save refuses, naming the link.
TEST_F(FileStore, LinkedStoreFileIsReadButNeverReplaced) {
    // The target lies in a subfolder of the temporary folder, so the link itself is the one store
    // file name at the top level.
    const fs::path elsewhere = _dir.Path() / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path target = elsewhere / "synced.json";
    WriteAll(target, R"({"GameSave": "kept"})");
    fs::create_symlink(target, File());
    auto store = OpenFileStore(_dir.Path());
    EXPECT_EQ(store->GetString("GameSave"), "kept");
    store->SetString("GameSave", "new");
    EXPECT_FALSE(store->Save());
    // A second refusal adds no second log line, as the count below shows.
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(ReadAll(target), R"({"GameSave": "kept"})");
    ASSERT_EQ(_log.lines.size(), 1u) << ::testing::PrintToString(_log.lines);
    EXPECT_TRUE(_log.Contains("error", File().string() + ": it is a symbolic link (to " + target.string()));
}

// Whatever stands in the file's place that is not a plain file fails at once, named, and is left alone.
TEST_F(FileStore, PipeInPlaceOfTheFileIsNotWaitedForNorReplaced) {
    // Opening a pipe for reading normally waits until somebody opens it for writing, and nobody
    // does here.
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    auto store = OpenFileStore(_dir.Path());  // would block for ever if the pipe were opened to wait
    EXPECT_TRUE(_log.Contains("error", File().string() + ": it is not a regular file"));
    store->SetString("k", "v");
    EXPECT_FALSE(store->Save());
    struct stat info {};
    // lstat again, so that a link put in the pipe's place would not pass for the pipe.
    ASSERT_EQ(::lstat(File().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// "save dump" looks without touching: nothing is created, moved, copied or locked.
struct ReadOnlyCase {
    const char* name;
    // Gets a folder path that does not exist yet; a case may create it, put a file there or leave
    // it missing.
    std::function<void(const fs::path& dir)> prepare;
    bool opens;               // false: null with an error
    const char* errorPart;    // in the error (opens false) or the warning (opens true; empty: no warning)
};

class ReadOnlyOpen : public FileStore, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyOpen, ChangesNothing) {
    const fs::path dir = _dir.Path() / "data";
    GetParam().prepare(dir);
    // A snapshot of all paths below the temporary folder with the bytes of the regular files;
    // anything else is recorded with empty contents. Comparing two of them shows files that were
    // created, removed, renamed or changed. The sort is needed because the iteration order is not
    // fixed.
    auto listing = [&] {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::recursive_directory_iterator(_dir.Path()))
            files.emplace_back(entry.path().string(), entry.is_regular_file() ? ReadAll(entry.path()) : "");
        std::sort(files.begin(), files.end());
        return files;
    };
    // Taken after the case has prepared its folder, so the comparison at the end covers the
    // opening and the refused Save but not the setup.
    const auto before = listing();
    std::string error;
    auto store = OpenFileStoreReadOnly(dir, error);
    EXPECT_EQ(store != nullptr, GetParam().opens) << error;
    if (store) {
        EXPECT_EQ(store->GetString("GameSave"), "Z2FtZQ==");
        if (*GetParam().errorPart) {
            EXPECT_TRUE(_log.Contains("warning", GetParam().errorPart)) << ::testing::PrintToString(_log.lines);
        } else {
            EXPECT_TRUE(_log.lines.empty()) << _log.lines.front();
        }
        // Setting a value on a store opened this way is allowed; it is the Save that has to
        // refuse.
        store->SetString("GameSave", "new");
        EXPECT_FALSE(store->Save());
    } else {
        EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
    }
    EXPECT_EQ(listing(), before);
}

// The last three cases are where a normal open would touch the folder: it moves a damaged file
// aside, copies one with a bad entry and deletes a stale temporary. Here the first gives no store,
// the second gives a warning, and the third passes without a word.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyOpen,
    ::testing::Values(
        ReadOnlyCase{"missing_folder", [](const fs::path&) {}, false, "does not exist"},
        ReadOnlyCase{"folder_is_a_file", [](const fs::path& dir) { WriteAll(dir, "x"); }, false, "is not a folder"},
        ReadOnlyCase{"damaged_file",
                     [](const fs::path& dir) {
                         fs::create_directory(dir);
                         WriteAll(dir / "preferences.json", "not json");
                     },
                     false, "is not a JSON object"},
        ReadOnlyCase{"one_bad_entry",
                     [](const fs::path& dir) {
                         fs::create_directory(dir);
                         WriteAll(dir / "preferences.json", R"({"GameSave": "Z2FtZQ==", "bad": 5})");
                     },
                     true, "key \"bad\""},
        ReadOnlyCase{"stale_temporary",
                     [](const fs::path& dir) {
                         fs::create_directory(dir);
                         WriteAll(dir / "preferences.json", R"({"GameSave": "Z2FtZQ=="})");
                         // The number is above the process ids Linux hands out, so no running
                         // process can own this temporary.
                         WriteAll(dir / "preferences.json.tmp-999999999-0123456789abcdef", "{}");
                     },
                     true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// No output of the program may land on the store: its file, temporaries and damaged copies, under any
// spelling of the path, through a link or a hard link. Other files, in the folder or elsewhere, may.
struct ConflictCase {
    const char* name;
    // Gets the temporary folder and the store's folder inside it and returns the path to check. A
    // case may first create the link or file that the path names.
    std::function<fs::path(const fs::path& dir, const fs::path& data)> output;
    bool refused;
};

class OutputConflict : public FileStore, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(OutputConflict, IsFoundBeforeAnythingIsOpened) {
    const fs::path data = _dir.Path() / "data";
    fs::create_directory(data);
    // Has to exist before the case runs: a hard link can be made only to a file that is already
    // there.
    WriteAll(data / "preferences.json", "{}");
    const fs::path output = GetParam().output(_dir.Path(), data);
    const std::string conflict = StoreFileConflict(data, output);
    // An empty text means there is no conflict, so the comparison checks refused and permitted
    // outputs alike.
    EXPECT_EQ(!conflict.empty(), GetParam().refused) << output << ": " << conflict;
    if (GetParam().refused) {
        EXPECT_NE(conflict.find("saved progress"), std::string::npos) << conflict;
    }
    // The check itself must leave the store file as it was.
    EXPECT_EQ(ReadAll(data / "preferences.json"), "{}");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputConflict,
    ::testing::Values(
        ConflictCase{"store_file", [](const fs::path&, const fs::path& d) { return d / "preferences.json"; }, true},
        ConflictCase{"temporary", [](const fs::path&, const fs::path& d) { return d / "preferences.json.tmp-1-00aa"; }, true},
        ConflictCase{"damaged_copy",
                     [](const fs::path&, const fs::path& d) { return d / "preferences.json.damaged-20261224T101500Z"; }, true},
        ConflictCase{"other_spelling",
                     [](const fs::path&, const fs::path& d) { return d / ".." / "data" / "." / "preferences.json"; }, true},
        ConflictCase{"folder_through_a_link",
                     [](const fs::path& t, const fs::path&) {
                         // Links the folder and not the file, so the last part of the path looks
                         // ordinary and the link sits in the middle.
                         fs::create_directory_symlink(t / "data", t / "alias");
                         return t / "alias" / "preferences.json";
                     },
                     true},
        ConflictCase{"link_to_the_file",
                     [](const fs::path& t, const fs::path& d) {
                         fs::create_symlink(d / "preferences.json", t / "trace.jsonl");
                         return t / "trace.jsonl";
                     },
                     true},
        ConflictCase{"link_to_a_temporary_not_there_yet",
                     [](const fs::path& t, const fs::path& d) {
                         // The link dangles, as its target does not exist. Opening it for writing
                         // would create a file under a temporary's name.
                         fs::create_symlink(d / "preferences.json.tmp-7", t / "trace.jsonl");
                         return t / "trace.jsonl";
                     },
                     true},
        ConflictCase{"hard_link",
                     [](const fs::path& t, const fs::path& d) {
                         // A hard link is a second name for the same file and leaves no target
                         // path to follow, so comparing paths cannot reveal it.
                         fs::create_hard_link(d / "preferences.json", t / "trace.jsonl");
                         return t / "trace.jsonl";
                     },
                     true},
        ConflictCase{"other_file_in_the_folder", [](const fs::path&, const fs::path& d) { return d / "trace.jsonl"; }, false},
        // Another folder's store: the player's real one while a test plays on its own folder.
        ConflictCase{"same_name_elsewhere", [](const fs::path& t, const fs::path&) { return t / "preferences.json"; }, true},
        ConflictCase{"store_copy_under_another_name",
                     [](const fs::path& t, const fs::path&) {
                         // Neither the name nor the folder points to a store here; the content
                         // does, being an object of strings under the keys of saved data.
                         WriteAll(t / "backup.json", R"({"GameSave": "Z2FtZQ==", "DataSave": "ZGF0"})");
                         return t / "backup.json";
                     },
                     true},
        ConflictCase{"trace_of_an_earlier_run",
                     [](const fs::path& t, const fs::path&) {
                         // One object per line, so the file as a whole is not a single JSON
                         // object.
                         WriteAll(t / "run.jsonl", "{\"frame\":0,\"time\":0,\"event\":\"log\"}\n{\"frame\":1}\n");
                         return t / "run.jsonl";
                     },
                     false},
        ConflictCase{"object_of_other_values",
                     [](const fs::path& t, const fs::path&) {
                         // A single object again, but its value is a number where a store holds
                         // strings.
                         WriteAll(t / "out.json", R"({"frame": 1})");
                         return t / "out.json";
                     },
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder another running copy plays on is off limits for outputs: that copy may be saving there.
TEST_F(FileStore, OutputInAFolderLockedByARunningCopyIsRefused) {
    const fs::path data = _dir.Path() / "other";
    fs::create_directory(data);
    // Carries one byte from the child, so that the parent asks its question after the child has
    // tried to open the store, not before.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        // The store has to stay in scope while the child pauses, since it is what holds the
        // folder.
        auto held = OpenFileStore(data, error);
        (void)!::write(ready[1], held ? "y" : "n", 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    // Blocks until the child has answered: "y" if it holds the folder, "n" if opening it failed.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    // The store's own folder is "mine", which was not created, and shot.png is no store file name.
    // The refusal can therefore come from the other folder being in use and from nothing else.
    const std::string conflict = StoreFileConflict(_dir.Path() / "mine", data / "shot.png");
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_NE(conflict.find("running copy of the game"), std::string::npos) << conflict;
    // SIGKILL gives the child no chance to clean up, so the empty answer shows that the hold on
    // the folder ends with the process.
    EXPECT_EQ(StoreFileConflict(_dir.Path() / "mine", data / "shot.png"), "") << "free once that copy is gone";
}

TEST(MemoryStore, HoldsValuesAndAlwaysSaves) {
    // No folder is involved, so Save has nothing to write and reports success.
    auto store = OpenMemoryStore();
    store->SetString("k", "v");
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->GetString("k"), "v");
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("k"));
}

TEST(ProcessStore, SetPreferencesInstallsAndNullRestoresAFreshMemoryStore) {
    TempDir dir;
    SetPreferences(OpenFileStore(dir.Path()));
    Preferences().SetString("k", "v");
    ASSERT_TRUE(Preferences().Save());
    EXPECT_TRUE(fs::exists(dir.Path() / "preferences.json"));
    // Also keeps the installed store, which the whole process shares, from pointing at the
    // temporary folder once the test has ended.
    SetPreferences(nullptr);
    EXPECT_FALSE(Preferences().HasKey("k"));
}

}  // namespace
}  // namespace engine
