#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/backend.h"
#include "engine/store/preferences_store.h"
#include "store_fixture.h"

namespace engine {
namespace {

using testing::LogCapture;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

class FileStore : public ::testing::Test {
protected:
    ~FileStore() override { detail::SetBeforeRenameHook(nullptr); }
    fs::path File() const { return _dir.Path() / "preferences.json"; }
    TempDir _dir;
    LogCapture _log;
};

TEST_F(FileStore, ValuesSurviveReopeningAndFileIsAnObjectOfStrings) {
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
        EXPECT_EQ(reopened->GetString(key, "absent"), value) << key;
    }
    EXPECT_FALSE(reopened->HasKey("other"));
    EXPECT_EQ(reopened->GetString("other", "fallback"), "fallback");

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
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("a"));
        ASSERT_TRUE(store->Save());
    }
    auto reopened = OpenFileStore(_dir.Path());
    EXPECT_FALSE(reopened->HasKey("a"));
    EXPECT_FALSE(reopened->HasKey("b"));
    EXPECT_EQ(nlohmann::json::parse(ReadAll(File())), nlohmann::json::object());
}

TEST_F(FileStore, BytesThatAreNotUtf8AreReplacedWithAWarningNamingTheKey) {
    {
        auto store = OpenFileStore(_dir.Path());
        store->SetString("binary", "a\xff" "b");
        store->SetString("fine", "ok");
        ASSERT_TRUE(store->Save());
    }
    EXPECT_TRUE(_log.Contains("warning", "\"binary\"")) << ::testing::PrintToString(_log.lines);
    EXPECT_EQ(_log.lines.size(), 1u);
    auto reopened = OpenFileStore(_dir.Path());
    EXPECT_EQ(reopened->GetString("binary"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(reopened->GetString("fine"), "ok");
}

TEST_F(FileStore, MissingFolderIsCreated) {
    const fs::path nested = _dir.Path() / "a" / "b";
    auto store = OpenFileStore(nested);
    store->SetString("k", "v");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(OpenFileStore(nested)->GetString("k"), "v");
}

TEST_F(FileStore, CrashBeforeRenameKeepsTheOldFileIntact) {
    auto store = OpenFileStore(_dir.Path());
    store->SetString("level", "old");
    ASSERT_TRUE(store->Save());
    const std::string before = ReadAll(File());

    std::string tempContents;
    detail::SetBeforeRenameHook([&](const fs::path& temp) {
        EXPECT_EQ(temp.parent_path(), _dir.Path());  // same folder, so the rename is atomic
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
        EXPECT_EQ(afterCrash->GetString("level"), "old");
        EXPECT_FALSE(afterCrash->HasKey("extra"));
    }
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
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // reaped: no process has this id now
    const std::vector<std::string> dead = {"preferences.json.tmp-" + std::to_string(child),
                                           "preferences.json.tmp-" + std::to_string(::getpid())};
    const std::vector<std::string> kept = {"preferences.json.tmp-" + std::to_string(::getppid()),
                                           "preferences.json.tmp-notapid", "other.tmp-1"};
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
};

class DamagedFile : public FileStore, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, IsMovedAsideWithItsBytesAndStoreStartsEmpty) {
    WriteAll(File(), GetParam().bytes);
    auto store = OpenFileStore(_dir.Path());
    EXPECT_FALSE(store->HasKey("a"));

    std::vector<fs::path> files = FilesIn(_dir.Path());
    ASSERT_EQ(files.size(), 1u);
    const std::string aside = files[0].string();
    EXPECT_TRUE(std::regex_match(aside, std::regex(R"(preferences\.json\.damaged-\d{8}T\d{6}Z)"))) << aside;
    EXPECT_EQ(ReadAll(_dir.Path() / aside), GetParam().bytes);
    EXPECT_TRUE(_log.Contains("warning", (_dir.Path() / aside).string())) << ::testing::PrintToString(_log.lines);

    // The game goes on with a fresh file.
    store->SetString("a", "1");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(OpenFileStore(_dir.Path())->GetString("a"), "1");
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::Values(DamagedCase{"not_json", "this is not json"},
                                           DamagedCase{"truncated", "{\"a\": \"1\""},
                                           DamagedCase{"empty_file", ""},
                                           DamagedCase{"number_value", "{\"a\": 1}"},
                                           DamagedCase{"nested_value", "{\"a\": {\"b\": \"c\"}}"},
                                           DamagedCase{"array", "[\"a\", \"1\"]"},
                                           DamagedCase{"bad_utf8", "{\"a\": \"\xff\xfe\"}"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStore, SecondDamagedFileInTheSameSecondGetsItsOwnName) {
    WriteAll(File(), "first");
    OpenFileStore(_dir.Path());
    WriteAll(File(), "second");
    OpenFileStore(_dir.Path());
    std::vector<std::string> contents;
    for (const fs::path& name : FilesIn(_dir.Path())) contents.push_back(ReadAll(_dir.Path() / name));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(FileStore, SaveIntoReadOnlyFolderFailsAndKeepsPendingKeys) {
    auto store = OpenFileStore(_dir.Path());
    std::vector<std::string> flushed;
    store->SetFlushListener([&](std::string_view key) { flushed.emplace_back(key); });
    store->SetString("k", "v");
    {
        testing::ReadOnlyFolder readOnly(_dir.Path());
        ASSERT_TRUE(readOnly.Holds()) << "cannot make the folder read-only here";
        EXPECT_FALSE(store->Save());
    }
    EXPECT_TRUE(_log.Contains("error", File().string())) << ::testing::PrintToString(_log.lines);
    EXPECT_TRUE(flushed.empty());
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(store->GetString("k"), "v");

    ASSERT_TRUE(store->Save());
    EXPECT_EQ(flushed, std::vector<std::string>{"k"});
    EXPECT_EQ(OpenFileStore(_dir.Path())->GetString("k"), "v");
}

TEST_F(FileStore, UnreadableFileIsNeverOverwritten) {
    fs::create_directory(File());  // a folder where the file should be: it cannot be read
    fs::path inside = File() / "keep";
    WriteAll(inside, "precious");
    auto store = OpenFileStore(_dir.Path());
    EXPECT_TRUE(_log.Contains("error", File().string()));
    store->SetString("k", "v");
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(ReadAll(inside), "precious");
}

TEST_F(FileStore, EmptyFolderNameRefusesToSave) {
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
    store->DeleteAll();
    store->SetString("d", "1");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(flushed, std::vector<std::string>{"d"});
}

TEST(MemoryStore, HoldsValuesAndAlwaysSaves) {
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
    SetPreferences(nullptr);
    EXPECT_FALSE(Preferences().HasKey("k"));
}

}  // namespace
}  // namespace engine
