// The saved progress under the hoopstack program, tried as an unlucky or hostile user would: outputs
// aimed at the store, saves that cannot be written, records under another pass phrase, unreadable
// entries, and "save dump" on folders that are missing or damaged.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/program_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) { return test_support::ReadAll(file); }

void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The log lines of one level on stderr.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// Every file under `dir` with its bytes: what "changes nothing" compares.
std::vector<std::pair<std::string, std::string>> Listing(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files.emplace_back(entry.path().string(), entry.is_regular_file() ? Read(entry.path()) : "");
    std::sort(files.begin(), files.end());
    return files;
}

class StoreAbuse : public test_support::ProgramFolderTest {
public:
    using Outcome = test_support::ProgramOutcome;

    void SetUp() override {
        ProgramFolderTest::SetUp();
        data = dir / "data";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(data, fs::perms::owner_all, ignored);
        ProgramFolderTest::TearDown();
    }

    // `args` after the program name; `wrap` turns the finished command into the one to run (for a
    // changed environment or privileges).
    Outcome Run(const std::vector<std::string>& args, const std::function<std::string(std::string)>& wrap = {}) {
        return Exec(args, "-u HOOPSTACK_DATA_DIR", wrap);
    }
    Outcome Play(int levels, const std::function<std::string(std::string)>& wrap = {}) {
        return Run({"--headless", "--autoplay", "--levels", std::to_string(levels), "--data-dir", data.string()}, wrap);
    }
    // LastLevel as "save dump" shows it; -1 when it does not.
    int StoredLevel() {
        Outcome o = Run({"save", "dump", "--data-dir", data.string()});
        EXPECT_EQ(o.exitCode, 0) << o.err;
        for (const std::string& line : Lines(o.out, "GameSave {"))
            return nlohmann::json::parse(line.substr(9)).at("LastLevel").get<int>();
        return -1;
    }
    std::string Encoded(const std::string& json) {
        Outcome o = Run({"save", "encode", json});
        EXPECT_EQ(o.exitCode, 0) << o.err;
        return o.out.substr(0, o.out.find('\n'));
    }

    fs::path data;
};

// An output that would land on the saved progress is refused before anything is opened or written.
struct OutputCase {
    const char* name;
    std::function<std::vector<std::string>(const fs::path& dir, const fs::path& data)> args;
    const char* what;  // "trace" or "screenshot"
};

class OutputOnTheStore : public StoreAbuse, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputOnTheStore, IsRefusedAndTheStoreIsUntouched) {
    ASSERT_EQ(Play(1).exitCode, 0);
    Write(data / "preferences.json.damaged-20260101T000000Z", "kept aside earlier");
    const auto before = Listing(data);

    Outcome o = Run(GetParam().args(dir, data));
    EXPECT_EQ(o.exitCode, 1) << o.out << o.err;
    EXPECT_NE(o.err.find(std::string("refusing to write the ") + GetParam().what), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("saved progress"), std::string::npos) << o.err;
    EXPECT_EQ(Listing(data), before);
    EXPECT_EQ(StoredLevel(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputOnTheStore,
    ::testing::Values(
        OutputCase{"trace_on_the_store",
                   [](const fs::path&, const fs::path& d) {
                       return std::vector<std::string>{"--headless", "--autoplay", "--data-dir", d.string(), "--trace",
                                                       (d / "preferences.json").string()};
                   },
                   "trace"},
        OutputCase{"trace_on_a_temporary",
                   [](const fs::path&, const fs::path& d) {
                       return std::vector<std::string>{"--headless", "--data-dir", d.string(), "--trace",
                                                       (d / "preferences.json.tmp-4242-00112233aabbccdd").string()};
                   },
                   "trace"},
        OutputCase{"trace_on_a_damaged_copy",
                   [](const fs::path&, const fs::path& d) {
                       return std::vector<std::string>{"--headless", "--data-dir", d.string(), "--trace",
                                                       (d / "preferences.json.damaged-20260101T000000Z").string()};
                   },
                   "trace"},
        OutputCase{"trace_through_a_link",
                   [](const fs::path& t, const fs::path& d) {
                       fs::create_symlink(d / "preferences.json", t / "run.jsonl");
                       return std::vector<std::string>{"--headless", "--data-dir", d.string(), "--trace",
                                                       (t / "run.jsonl").string()};
                   },
                   "trace"},
        // The player's own store while a test plays on another folder.
        OutputCase{"trace_on_another_folders_store",
                   [](const fs::path& t, const fs::path& d) {
                       fs::create_directories(t / "home");
                       fs::copy_file(d / "preferences.json", t / "home" / "preferences.json");
                       return std::vector<std::string>{"--headless", "--autoplay", "--data-dir", d.string(), "--trace",
                                                       (t / "home" / "preferences.json").string()};
                   },
                   "trace"},
        OutputCase{"screenshot_on_a_store_copy",
                   [](const fs::path& t, const fs::path& d) {
                       fs::copy_file(d / "preferences.json", t / "backup.json");
                       return std::vector<std::string>{"--screenshot", (t / "backup.json").string(), "--data-dir",
                                                       d.string()};
                   },
                   "screenshot"},
        OutputCase{"screenshot_on_the_store",
                   [](const fs::path&, const fs::path& d) {
                       return std::vector<std::string>{"--screenshot", (d / "preferences.json").string(), "--data-dir",
                                                       d.string()};
                   },
                   "screenshot"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run whose saves fail ends with an error: one message naming the file and the reason, "progress not
// saved" after the levels it won, exit status 1. The game itself plays on from memory.
struct FailingSaveCase {
    const char* name;
    const char* reason;
    // Prepares the data folder; returns how to run the program, or empty to skip with that message.
    std::function<std::function<std::string(std::string)>(const fs::path& dir, const fs::path& data, std::string& skip)>
        spoil;
};

class FailingSaves : public StoreAbuse, public ::testing::WithParamInterface<FailingSaveCase> {};

TEST_P(FailingSaves, MakeTheRunFailWithOneMessage) {
    std::string skip;
    std::function<std::string(std::string)> wrap = GetParam().spoil(dir, data, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    Outcome o = Play(1, wrap);
    EXPECT_EQ(o.exitCode, 1) << o.out << o.err;
    EXPECT_NE(o.out.find("1 of 1 levels won; progress not saved"), std::string::npos) << o.out;
    const std::vector<std::string> errors = Lines(o.err, "[error]");
    ASSERT_EQ(errors.size(), 1u) << o.err;
    EXPECT_NE(errors[0].find((data / "preferences.json").string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
}

// Runs `command` as root without the powers that override file permissions, so a read-only folder is
// read-only to it too.
std::string WithoutPermissionOverride(const std::string& command) {
    if (::geteuid() != 0) return command;
    return "setpriv --bounding-set=-dac_override,-dac_read_search,-fowner sh -c \"" + command + "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingSaves,
    ::testing::Values(
        FailingSaveCase{"read_only_folder", "Permission denied",
                        [](const fs::path& t, const fs::path& d, std::string& skip) -> std::function<std::string(std::string)> {
                            fs::create_directory(d);
                            fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
                            const std::string probe = WithoutPermissionOverride("touch '" + (d / "probe").string() + "' 2>/dev/null");
                            if (std::system(probe.c_str()) == 0) skip = "cannot make a folder read-only here";
                            (void)t;
                            return WithoutPermissionOverride;
                        }},
        FailingSaveCase{"folder_is_a_file", "cannot be used",
                        [](const fs::path&, const fs::path& d, std::string&) -> std::function<std::string(std::string)> {
                            Write(d, "a file where the folder should be");
                            return [](std::string command) { return command; };
                        }},
        // A real full disk: a tiny memory file system, filled up, in a mount namespace of its own.
        FailingSaveCase{"disk_full", "No space left on device",
                        [](const fs::path& t, const fs::path& d, std::string& skip) -> std::function<std::string(std::string)> {
                            fs::create_directory(d);
                            const std::string mount = "mount -t tmpfs -o size=16k tmpfs '" + d.string() + "' && head -c 65536 /dev/zero > '" +
                                                      (d / "filler").string() + "' 2>/dev/null;";
                            Write(t / "probe.sh", mount + " exit 0");
                            if (std::system(("unshare -rm sh '" + (t / "probe.sh").string() + "' 2>/dev/null").c_str()) != 0)
                                skip = "cannot mount a small file system here (unshare)";
                            return [t, mount](std::string command) {
                                Write(t / "run.sh", mount + " " + command);
                                return "unshare -rm sh '" + (t / "run.sh").string() + "'";
                            };
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// Every failure exits non-zero and every usage error 2; a save that landed is reported as landed.
struct ExitCase {
    const char* name;
    // Prepares the test's folder; the arguments, and how to run the command (empty: as it is).
    std::function<std::vector<std::string>(StoreAbuse& test, std::function<std::string(std::string)>& wrap,
                                           std::string& skip)>
        prepare;
    int exitCode;
    const char* said;  // on stderr or stdout
};

class Exits : public StoreAbuse, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(Exits, SayWhatHappened) {
    std::function<std::string(std::string)> wrap;
    std::string skip;
    const std::vector<std::string> args = GetParam().prepare(*this, wrap, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    Outcome o = Run(args, wrap);
    EXPECT_EQ(o.exitCode, GetParam().exitCode) << o.out << o.err;
    EXPECT_NE((o.out + o.err).find(GetParam().said), std::string::npos) << o.out << o.err;
}

std::string ToFullDisk(std::string command) { return command + " >/dev/full"; }

INSTANTIATE_TEST_SUITE_P(
    Cases, Exits,
    ::testing::Values(
        ExitCase{"no_data_folder_with_a_won_level",
                 [](StoreAbuse&, auto& wrap, std::string&) {
                     wrap = [](std::string c) { return "env -u HOME -u XDG_DATA_HOME " + c; };
                     return std::vector<std::string>{"--headless", "--autoplay", "--levels", "1"};
                 },
                 1, "progress not saved"},
        ExitCase{"help_on_a_full_disk",
                 [](StoreAbuse&, auto& wrap, std::string&) {
                     wrap = ToFullDisk;
                     return std::vector<std::string>{"--help"};
                 },
                 1, "cannot write the standard output"},
        ExitCase{"encode_on_a_full_disk",
                 [](StoreAbuse&, auto& wrap, std::string&) {
                     wrap = ToFullDisk;
                     return std::vector<std::string>{"save", "encode", "{}"};
                 },
                 1, "cannot write the standard output"},
        ExitCase{"dump_on_a_full_disk",
                 [](StoreAbuse& t, auto& wrap, std::string&) {
                     EXPECT_EQ(t.Play(1).exitCode, 0);
                     wrap = ToFullDisk;
                     return std::vector<std::string>{"save", "dump", "--data-dir", t.data.string()};
                 },
                 1, "cannot write the standard output"},
        ExitCase{"dump_of_unreadable_records",
                 [](StoreAbuse& t, auto&, std::string&) {
                     fs::create_directory(t.data);
                     Write(t.data / "preferences.json", R"({"GameSave": "garbage", "DataSave": "AAAA"})");
                     return std::vector<std::string>{"save", "dump", "--data-dir", t.data.string()};
                 },
                 1, "GameSave (unreadable)"},
        ExitCase{"save_without_subcommand", [](StoreAbuse&, auto&, std::string&) { return std::vector<std::string>{"save"}; },
                 2, "missing a subcommand"},
        ExitCase{"save_unknown_subcommand",
                 [](StoreAbuse&, auto&, std::string&) { return std::vector<std::string>{"save", "load"}; }, 2,
                 "unknown subcommand"},
        // Write and search, but no reading: the file lands; only the folder cannot be synced.
        ExitCase{"folder_the_game_cannot_read",
                 [](StoreAbuse& t, auto& wrap, std::string& skip) {
                     fs::create_directory(t.data);
                     fs::permissions(t.data, fs::perms::owner_write | fs::perms::owner_exec);
                     const std::string probe = WithoutPermissionOverride("ls '" + t.data.string() + "' >/dev/null 2>&1");
                     if (std::system(probe.c_str()) == 0) skip = "cannot make a folder unreadable here";
                     wrap = WithoutPermissionOverride;
                     return std::vector<std::string>{"--headless", "--autoplay", "--levels", "1", "--data-dir",
                                                     t.data.string()};
                 },
                 0, "1 of 1 levels won\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// One run under another pass phrase neither resets nor rewrites the progress of the usual one.
TEST_F(StoreAbuse, AnotherPassPhrasePlaysFromMemoryAndLeavesTheRecordsAlone) {
    ASSERT_EQ(Play(2).exitCode, 0);
    ASSERT_EQ(StoredLevel(), 3);
    const auto before = Listing(data);
    const std::string phrase = "Zy9-another-phrase";

    Outcome o = Play(1, [&](std::string command) { return "HOOPSTACK_SAVE_PASSPHRASE='" + phrase + "' " + command; });
    EXPECT_EQ(o.exitCode, 1) << o.out << o.err;
    EXPECT_NE(o.out.find("1 of 1 levels won; progress not saved"), std::string::npos) << o.out;
    const std::vector<std::string> errors = Lines(o.err, "[error]");
    ASSERT_EQ(errors.size(), 1u) << o.err;
    EXPECT_NE(errors[0].find("cannot be read with the pass phrase set in HOOPSTACK_SAVE_PASSPHRASE"), std::string::npos)
        << errors[0];
    EXPECT_EQ((o.out + o.err).find(phrase), std::string::npos) << "the pass phrase is never printed";
    EXPECT_EQ(Listing(data), before);

    ASSERT_EQ(Play(1).exitCode, 0);
    EXPECT_EQ(StoredLevel(), 4);
}

// Entries of preferences.json that cannot be read cost only themselves: the records load and the game
// plays on from LastLevel 3.
TEST_F(StoreAbuse, UnreadableEntriesBesideTheRecordsCostNoProgress) {
    ASSERT_EQ(Play(2).exitCode, 0);
    nlohmann::json file = nlohmann::json::parse(Read(data / "preferences.json"));
    std::string text = file.dump(2);
    text.insert(1, "\n  \"Count\": 12,\n  \"Name\\u00e7\": {\"x\": 1},\n  \"k\xc3\x28\": \"bad bytes\",");
    Write(data / "preferences.json", text);

    Outcome o = Play(1);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("could not read key \"Count\", key \"Name\\u00e7\", the entry at byte"), std::string::npos) << o.err;
    EXPECT_EQ(StoredLevel(), 4);
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().rfind("preferences.json.damaged-", 0) == 0) {
            ++copies;
            EXPECT_EQ(Read(entry.path()), text);
        }
    EXPECT_EQ(copies, 1);
}

// A store file cut short (a full disk, a copy stopped half way) keeps every record before the cut: the
// progress goes on from where it was, and the file as it was is kept aside.
TEST_F(StoreAbuse, ACutStoreKeepsTheProgressItStillHolds) {
    ASSERT_EQ(Play(2).exitCode, 0);
    const std::string whole = Read(data / "preferences.json");
    const std::size_t afterGameSave = whole.find(",", whole.find("\"GameSave\""));
    ASSERT_NE(afterGameSave, std::string::npos) << whole;
    const std::string cut = whole.substr(0, afterGameSave + 8);
    Write(data / "preferences.json", cut);

    Outcome o = Play(1);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("breaks off at byte"), std::string::npos) << o.err;
    EXPECT_EQ(StoredLevel(), 4);
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(data))
        copies += entry.path().filename().string().rfind("preferences.json.damaged-", 0) == 0 && Read(entry.path()) == cut;
    EXPECT_EQ(copies, 1);
}

// A store just under the cap in its compact form: the game writes it back in a form it reads again, so
// the next start keeps the progress.
TEST_F(StoreAbuse, TheGameNeverWritesAStoreItWouldRefuse) {
    ASSERT_EQ(Play(1).exitCode, 0);
    nlohmann::json file = nlohmann::json::parse(Read(data / "preferences.json"));
    // Each filler entry takes 34 bytes compact ("filler123456":"0123456789abcdef",).
    const std::size_t base = file.dump().size();
    for (std::size_t filler = 0; base + (filler + 1) * 34 < (4u << 20) - 100; ++filler)
        file["filler" + std::to_string(100000 + filler)] = "0123456789abcdef";
    Write(data / "preferences.json", file.dump());
    ASSERT_LE(file.dump().size(), 4u << 20);
    ASSERT_GT(file.dump(2).size(), 4u << 20) << "indented, the file would pass the cap";

    Outcome o = Play(1);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_LE(fs::file_size(data / "preferences.json"), 4u << 20);
    o = Play(1);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err.find("larger than"), std::string::npos) << o.err;
    EXPECT_EQ(StoredLevel(), 4);
}

// "save dump" only looks: a missing folder is an error and is not created, a damaged file is reported
// and left where it is, and the other save commands need no folder at all.
TEST_F(StoreAbuse, SaveDumpChangesNothing) {
    Outcome missing = Run({"save", "dump", "--data-dir", data.string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("data folder " + data.string() + " does not exist"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(Run({"save", "encode", "{}", "--data-dir", data.string()}).exitCode, 0);
    EXPECT_FALSE(fs::exists(data));

    fs::create_directory(data);
    Write(data / "preferences.json", "[\"GameSave\", \"" + Encoded(R"({"LastLevel":3})") + "\"]");
    const auto damaged = Listing(data);
    Outcome o = Run({"save", "dump", "--data-dir", data.string()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find((data / "preferences.json").string() + " is not a JSON object"), std::string::npos) << o.err;
    EXPECT_EQ(Listing(data), damaged);

    // Cut short after a whole entry: that entry is shown, the break is named, nothing changes.
    Write(data / "preferences.json", "{\"GameSave\": \"" + Encoded(R"({"LastLevel":3})") + "\", \"Sett");
    const auto cut = Listing(data);
    o = Run({"save", "dump", "--data-dir", data.string()});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("GameSave {\"LastLevel\":3,"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("breaks off at byte"), std::string::npos) << o.err;
    EXPECT_EQ(Listing(data), cut);

    Write(data / "preferences.json", "{\"GameSave\": \"" + Encoded(R"({"LastLevel":3})") + "\", \"Count\": 1}");
    const auto partly = Listing(data);
    o = Run({"save", "dump", "--data-dir", data.string()});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("GameSave {\"LastLevel\":3,"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("could not read key \"Count\""), std::string::npos) << o.err;
    EXPECT_EQ(Listing(data), partly);
}

}  // namespace
