// A store file that is damaged, too large or changed by another program while the game runs: every
// entry that can still be read comes back, nothing is written that the store would refuse to read, and
// what someone else wrote is read again before a save.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/backend.h"
#include "engine/store/preferences_store.h"
#include "store_fixture.h"

namespace engine {
namespace {

using test_support::LogCapture;
using test_support::ReadAll;
using test_support::TempDir;
using test_support::WriteAll;

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

class DamagedStore : public ::testing::Test {
protected:
    ~DamagedStore() override { detail::SetBeforeRenameHook(nullptr); }
    fs::path File() const { return _dir.Path() / "preferences.json"; }
    Values Held(const PreferencesStore& store) const {
        Values held;
        for (const std::string& key : store.Keys()) held[key] = store.GetString(key);
        return held;
    }
    int Copies() const {
        int copies = 0;
        for (const auto& entry : fs::directory_iterator(_dir.Path()))
            copies += entry.path().filename().string().rfind("preferences.json.damaged-", 0) == 0;
        return copies;
    }
    TempDir _dir;
    LogCapture _log;
};

// A file that can be read in part gives back what it can; a copy of it as it was is kept whenever
// reading it lost anything or set anything aside, and the warning says what.
struct PartlyReadableCase {
    const char* name;
    std::string bytes;
    Values held;
    const char* warning;  // empty: read whole, no copy and no warning
};

class PartlyReadable : public DamagedStore, public ::testing::WithParamInterface<PartlyReadableCase> {};

TEST_P(PartlyReadable, GivesBackEveryEntryItStillHolds) {
    WriteAll(File(), GetParam().bytes);
    auto store = OpenFileStore(_dir.Path());
    EXPECT_EQ(Held(*store), GetParam().held);
    const bool whole = *GetParam().warning == '\0';
    EXPECT_EQ(Copies(), whole ? 0 : 1);
    EXPECT_EQ(ReadAll(File()), GetParam().bytes) << "nothing is written before a Save";
    if (whole) {
        EXPECT_TRUE(_log.lines.empty()) << ::testing::PrintToString(_log.lines);
    } else {
        EXPECT_TRUE(_log.Contains("warning", GetParam().warning)) << ::testing::PrintToString(_log.lines);
    }
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(Held(*OpenFileStore(_dir.Path())), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartlyReadable,
    ::testing::Values(
        PartlyReadableCase{"byte_order_mark", "\xEF\xBB\xBF{\"a\": \"1\"}", {{"a", "1"}}, ""},
        PartlyReadableCase{"nul_tail", std::string("{\"a\": \"1\"}\n\0\0\0\0", 15), {{"a", "1"}}, ""},
        PartlyReadableCase{"cut_in_a_value", "{\"a\": \"1\", \"b\": \"2\", \"c\": \"3", {{"a", "1"}, {"b", "2"}},
                           "breaks off at byte 21 (cut short or damaged; 2 complete entries before it are read)"},
        PartlyReadableCase{"cut_after_a_value", "{\"a\": \"1\", \"b\": \"2\"", {{"a", "1"}, {"b", "2"}},
                           "breaks off at byte 19"},
        PartlyReadableCase{"cut_in_a_key", "{\"a\": \"1\", \"b", {{"a", "1"}}, "breaks off at byte 11"},
        PartlyReadableCase{"bytes_after_the_object", "{\"a\": \"1\"} x", {{"a", "1"}}, "breaks off at byte 11"},
        PartlyReadableCase{"garbage_in_the_middle", "{\"a\": \"1\" ]] \"b\": \"2\"}", {{"a", "1"}},
                           "breaks off at byte 10"},
        // The library reads the last of a repeated key; the earlier value is kept under a name of its own.
        PartlyReadableCase{"repeated_key", "{\"a\": \"good\", \"b\": \"2\", \"a\": \"bad\"}",
                           {{"a", "bad"}, {"a.duplicate", "good"}, {"b", "2"}}, "found key \"a\" more than once"},
        PartlyReadableCase{"repeated_key_same_value", "{\"a\": \"1\", \"a\": \"1\"}", {{"a", "1"}},
                           "found key \"a\" more than once"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every cut of a real file keeps every entry whose value was whole before the cut.
TEST_F(DamagedStore, EveryCutOfAFileKeepsEachCompleteEntry) {
    {
        auto store = OpenFileStore(_dir.Path());
        for (const char* key : {"DataSave", "GameSave", "ScoreSave", "SettingsSave", "StoreSave"})
            store->SetString(key, std::string(key) + "-text+/=");
        ASSERT_TRUE(store->Save());
    }
    const std::string whole = ReadAll(File());
    const nlohmann::json json = nlohmann::json::parse(whole);
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        fs::remove_all(_dir.Path());
        fs::create_directory(_dir.Path());
        const std::string bytes = whole.substr(0, cut);
        WriteAll(File(), bytes);
        Values expected;
        for (const auto& [key, value] : json.items()) {
            const std::string entry = nlohmann::json(key).dump() + ": " + value.dump();
            if (const std::size_t at = bytes.find(entry); at != std::string::npos) expected[key] = value.get<std::string>();
        }
        EXPECT_EQ(Held(*OpenFileStore(_dir.Path())), expected) << "cut at byte " << cut;
        // Nothing is lost: the file as it was is either still in place or kept aside whole.
        bool kept = ReadAll(File()) == bytes;
        for (const auto& entry : fs::directory_iterator(_dir.Path())) kept = kept || ReadAll(entry.path()) == bytes;
        EXPECT_TRUE(kept) << "cut at byte " << cut;
    }
}

// The file is never written larger than the store reads back: the indented form gives way to the
// compact one, and when even that is too large the save fails loudly and the old file stays.
TEST_F(DamagedStore, SaveNeverWritesAFileTheStoreWouldRefuse) {
    auto store = OpenFileStore(_dir.Path());
    store->SetString("small", "1");
    ASSERT_TRUE(store->Save());

    // Many short entries: indenting adds four bytes to each and would pass the cap.
    const std::size_t entries = detail::kMaxStoreFileBytes / 24;
    for (std::size_t i = 0; i < entries; ++i) store->SetString("k" + std::to_string(i), "0123456789");
    ASSERT_TRUE(store->Save()) << store->SaveError();
    const std::string compact = ReadAll(File());
    EXPECT_LE(compact.size(), detail::kMaxStoreFileBytes);
    EXPECT_EQ(compact.find('\n'), compact.size() - 1) << "written compact";
    EXPECT_EQ(OpenFileStore(_dir.Path())->Keys().size(), entries + 1);

    store->SetString("huge", std::string(detail::kMaxStoreFileBytes, 'x'));
    EXPECT_FALSE(store->Save());
    EXPECT_NE(store->SaveError().find("more than 4 MiB"), std::string::npos) << store->SaveError();
    EXPECT_TRUE(_log.Contains("error", "more than 4 MiB"));
    EXPECT_TRUE(ReadAll(File()) == compact) << "the old file stays";
}

// Another program writes the file while the store has it open (a copy from a backup, an editor): the
// next Save reads it again, keeps what only it holds and lets the merge handler combine the rest.
struct BehindTheBackCase {
    const char* name;
    // Changes the file as another program would, given its path and the bytes it now holds.
    std::function<void(const fs::path& file, const std::string& bytes)> change;
    bool changed;  // false: the bytes are what the store last wrote, so nothing is merged
};

class ChangedBehindTheBack : public DamagedStore, public ::testing::WithParamInterface<BehindTheBackCase> {};

TEST_P(ChangedBehindTheBack, IsReadAgainAndMergedBeforeTheNextSave) {
    auto store = OpenFileStore(_dir.Path());
    std::vector<Values> merged;
    store->SetMergeHandler([&](const PreferencesStore::Values& onDisk) {
        merged.emplace_back(onDisk.begin(), onDisk.end());
        store->SetString("level", "12");  // the handler's combination wins
    });
    store->SetString("level", "11");
    store->SetString("mine", "m");
    ASSERT_TRUE(store->Save());
    GetParam().change(File(), ReadAll(File()));

    store->SetString("level", "4");
    ASSERT_TRUE(store->Save()) << store->SaveError();
    const Values saved = Held(*OpenFileStore(_dir.Path()));
    if (GetParam().changed) {
        ASSERT_EQ(merged.size(), 1u);
        EXPECT_EQ(merged[0], (Values{{"level", "40"}, {"theirs", "t"}}));
        EXPECT_EQ(saved, (Values{{"level", "12"}, {"mine", "m"}, {"theirs", "t"}}));
        EXPECT_TRUE(_log.Contains("info", "changed by another program"));
    } else {
        EXPECT_TRUE(merged.empty());
        EXPECT_EQ(saved, (Values{{"level", "4"}, {"mine", "m"}}));
    }
}

const char* kTheirs = R"({"level": "40", "theirs": "t"})";

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedBehindTheBack,
    ::testing::Values(
        BehindTheBackCase{"replaced_by_rename",
                          [](const fs::path& file, const std::string&) {
                              WriteAll(file.string() + ".new", kTheirs);
                              fs::rename(file.string() + ".new", file);
                          },
                          true},
        // Same inode, written within the same moment: only the bytes tell.
        BehindTheBackCase{"written_in_place", [](const fs::path& file, const std::string&) { WriteAll(file, kTheirs); },
                          true},
        BehindTheBackCase{"written_in_place_same_size",
                          [](const fs::path& file, const std::string& bytes) {
                              std::string same = kTheirs;
                              same.resize(bytes.size(), ' ');
                              WriteAll(file, same);
                          },
                          true},
        BehindTheBackCase{"copied_over_with_the_same_bytes",
                          [](const fs::path& file, const std::string& bytes) {
                              WriteAll(file.string() + ".new", bytes);
                              fs::rename(file.string() + ".new", file);
                          },
                          false}),
    [](const auto& info) { return std::string(info.param.name); });

// A Save whose bytes are already on disk writes nothing: no temporary, no rename.
TEST_F(DamagedStore, SaveOfTheSameBytesWritesNothing) {
    auto store = OpenFileStore(_dir.Path());
    int renames = 0;
    detail::SetBeforeRenameHook([&](const fs::path&) { return ++renames, true; });
    store->SetString("a", "1");
    ASSERT_TRUE(store->Save());
    store->SetString("a", "1");
    ASSERT_TRUE(store->Save());
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(renames, 1);
    store->SetString("a", "2");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(renames, 2);
    EXPECT_EQ(OpenFileStore(_dir.Path())->GetString("a"), "2");
}

}  // namespace
}  // namespace engine
