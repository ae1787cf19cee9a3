// Saved progress survives being killed at any moment. A driver program raises LastLevel through the
// real SaveManager and file store as fast as it can, reporting each value once its save returned;
// it is killed with SIGKILL at random (seeded) moments and restarted on the same data folder. After
// every kill the file on disk must parse and hold the last reported value or the one after it (a save
// that finished before it could be reported): never an older value, never a damaged file.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/save/helper.h"
#include "tests/engine/store/store_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using test_support::ReadAll;
using test_support::TempDir;

constexpr int kRuns = 200;
constexpr std::uint32_t kSeed = 0x5eedcafe;
constexpr std::int32_t kDefaultLevel = 1;

// What one killed run printed and how it ended.
struct KilledRun {
    std::vector<std::int32_t> reported;
    std::string unparsedOutput;  // text that is not one whole number per line
    int status = 0;
};

class Driver {
public:
    // Starts the driver on `dataDir`; its stderr goes to `errFile`.
    Driver(const fs::path& dataDir, const fs::path& errFile) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2: " << std::strerror(errno);
            return;
        }
        _out = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::string program = HOOPSTACK_CRASH_DRIVER;
        std::string dir = dataDir.string();
        char* argv[] = {program.data(), dir.data(), nullptr};
        const int spawned = ::posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
            _pid = -1;
        }
    }
    ~Driver() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            Wait();
        }
        if (_out >= 0) ::close(_out);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    bool Started() const { return _pid > 0; }

    // Blocks until the first line arrives (false: the driver closed its output first).
    // Until `count` lines have come (or the driver has ended).
    bool AwaitLines(int count) {
        while (std::count(_output.begin(), _output.end(), '\n') < count)
            if (!ReadSome()) return false;
        return true;
    }

    KilledRun Kill() {
        ::kill(_pid, SIGKILL);
        while (ReadSome()) {
        }
        KilledRun run;
        run.status = Wait();
        // A line cut short by the kill was never reported as done.
        std::istringstream lines(_output.substr(0, _output.rfind('\n') + 1));
        for (std::string line; std::getline(lines, line);) {
            std::size_t used = 0;
            long value = 0;
            try {
                value = std::stol(line, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != line.size()) {
                run.unparsedOutput += line + "\n";
                continue;
            }
            run.reported.push_back(static_cast<std::int32_t>(value));
        }
        return run;
    }

private:
    bool ReadSome() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(_out, buffer, sizeof buffer);
            if (n > 0) {
                _output.append(buffer, static_cast<std::size_t>(n));
                return true;
            }
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
    }
    int Wait() {
        int status = 0;
        while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
        }
        _pid = -1;
        return status;
    }

    pid_t _pid = -1;
    int _out = -1;
    std::string _output;
};

// The LastLevel held in DIR/preferences.json; nullopt when no file has been written yet. Any file that
// is there must be a JSON object of strings whose four records all decode.
std::optional<std::int32_t> StoredLevel(const fs::path& dataDir) {
    const fs::path file = dataDir / "preferences.json";
    if (!fs::exists(file)) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(ReadAll(file), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        ADD_FAILURE() << file << " is not a JSON object";
        return std::nullopt;
    }
    for (const auto& [key, value] : json.items())
        if (!value.is_string()) ADD_FAILURE() << "stored value of " << key << " is not a string";

    auto decoded = [&](const char* key) -> std::optional<std::string> {
        if (!json.contains(key) || !json[key].is_string()) {
            ADD_FAILURE() << key << " is missing from " << file;
            return std::nullopt;
        }
        std::string error;
        std::optional<std::string> text = Helper::Decrypt(json[key].get<std::string>(), &error);
        if (!text) ADD_FAILURE() << key << " does not decrypt: " << error;
        return text;
    };
    auto expectRecord = [&](const char* key, auto record) {
        if (std::optional<std::string> text = decoded(key)) {
            std::string error;
            if (!Helper::Deserialize<decltype(record)>(*text, &error))
                ADD_FAILURE() << key << " does not decode: " << error;
        }
    };
    expectRecord("SettingsSave", SettingsSaveState());
    expectRecord("StoreSave", StoreItemState());
    expectRecord("DataSave", DataSaveState());

    std::optional<std::string> text = decoded("GameSave");
    if (!text) return std::nullopt;
    std::string error;
    std::optional<GameSaveState> game = Helper::Deserialize<GameSaveState>(*text, &error);
    if (!game) {
        ADD_FAILURE() << "GameSave does not decode: " << error;
        return std::nullopt;
    }
    return game->LastLevel();
}

std::vector<std::string> FilesNamedLike(const fs::path& dataDir, const std::string& part) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataDir))
        if (entry.path().filename().string().find(part) != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

TEST(SaveCrashTest, KilledAtRandomMomentsKeepsTheLastCompletedLevel) {
    TempDir temp;
    const fs::path dataDir = temp.Path() / "data";
    const fs::path errFile = temp.Path() / "driver.err";
    std::mt19937 random(kSeed);
    // Most kills come once the driver is saving in its loop; some come during start-up, while it is
    // still opening the store and writing the restored records back. Loop kills wait for the first
    // save of the loop, so they land among saves however slowly a busy machine saves.
    std::uniform_int_distribution<int> earlyKill(0, 7);
    std::uniform_int_distribution<int> startupDelayUs(0, 4000);
    std::uniform_int_distribution<int> loopDelayUs(0, 12000);

    std::optional<std::int32_t> onDisk;  // nothing written yet
    int runsThatSaved = 0;
    int runsKilledAfterUnreportedSave = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + " (seed " + std::to_string(kSeed) + ")");
        const bool early = earlyKill(random) == 0;
        const int delayUs = early ? startupDelayUs(random) : loopDelayUs(random);

        Driver driver(dataDir, errFile);
        ASSERT_TRUE(driver.Started());
        if (!early) {
            ASSERT_TRUE(driver.AwaitLines(2)) << "driver stopped on its own:\n" << ReadAll(errFile);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        const KilledRun killed = driver.Kill();

        ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL)
            << "driver ended by itself (status " << killed.status << "):\n"
            << ReadAll(errFile);
        ASSERT_EQ(killed.unparsedOutput, "");
        const std::vector<std::int32_t>& reported = killed.reported;
        // The driver first reports what it restored: exactly what the previous run left on disk.
        if (!reported.empty()) {
            ASSERT_EQ(reported.front(), onDisk.value_or(kDefaultLevel));
        }
        for (std::size_t i = 1; i < reported.size(); ++i) ASSERT_EQ(reported[i], reported[i - 1] + 1);

        const std::optional<std::int32_t> stored = StoredLevel(dataDir);
        if (HasFailure()) return;  // StoredLevel said what is wrong with the file
        if (reported.empty()) {
            // Killed before even the restored records were reported written: the file is either
            // untouched or rewritten with the same values (or still absent on the very first run).
            if (onDisk) {
                ASSERT_EQ(stored, onDisk);
            }
        } else {
            ASSERT_TRUE(stored.has_value()) << "no save on disk after reported saves";
            const std::int32_t last = reported.back();
            ASSERT_TRUE(*stored == last || *stored == last + 1)
                << "stored LastLevel " << *stored << ", last reported " << last;
            if (reported.size() > 1) ++runsThatSaved;
            if (*stored == last + 1) ++runsKilledAfterUnreportedSave;
        }
        ASSERT_EQ(FilesNamedLike(dataDir, ".damaged-"), std::vector<std::string>{});
        // Each run clears what earlier killed runs left half-written: at most the last one's remains.
        if (fs::exists(dataDir)) {
            ASSERT_LE(FilesNamedLike(dataDir, ".tmp-").size(), 1u);
        }
        if (stored) onDisk = stored;
    }
    // The kills must have landed among the saves for the test to mean anything.
    EXPECT_GE(runsThatSaved, kRuns / 4);
    RecordProperty("runs_that_saved", runsThatSaved);
    RecordProperty("kills_after_unreported_save", runsKilledAfterUnreportedSave);
    RecordProperty("final_level", onDisk.value_or(0));
}

}  // namespace
