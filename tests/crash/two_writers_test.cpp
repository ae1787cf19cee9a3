// Several game processes on one data folder. The first to open it holds it until it ends; any other is
// told that the folder is in use and exits with an error before it plays, so no save of one process
// ever lands over the newer progress of another, and every win that a process reports is kept.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/engine/store/store_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using test_support::ReadAll;
using test_support::TempDir;

// A program started with its output in two files; waited for (or killed) when it goes out of scope.
class Process {
public:
    Process(std::vector<std::string> args, const fs::path& outFile, const fs::path& errFile)
        : _out(outFile), _err(errFile) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The machine's display and data folder stay out of it.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
                entry.rfind("HOOPSTACK_DATA_DIR=", 0) != 0)
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        const int spawned = ::posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
            _pid = -1;
        }
    }
    ~Process() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            Wait();
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void Signal(int signal) const { ::kill(_pid, signal); }
    // The exit status, or -1 when it did not exit by itself.
    int Wait() {
        if (_pid <= 0) return _status;
        int status = 0;
        while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
        }
        _pid = -1;
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return _status;
    }
    std::string Out() const { return ReadAll(_out); }
    std::string Err() const { return ReadAll(_err); }

private:
    pid_t _pid = -1;
    int _status = -1;
    fs::path _out;
    fs::path _err;
};

class TwoWriters : public ::testing::Test {
protected:
    fs::path Data() const { return _temp.Path() / "data"; }
    fs::path File(const std::string& name) const { return _temp.Path() / name; }

    std::vector<std::string> Game(int levels) const {
        return {HOOPSTACK_EXE, "--headless", "--autoplay", "--levels", std::to_string(levels), "--data-dir", Data().string()};
    }
    // LastLevel as "hoopstack save dump" reads it; nullopt when there is no GameSave yet.
    std::optional<int> StoredLevel() {
        Process dump({HOOPSTACK_EXE, "save", "dump", "--data-dir", Data().string()}, File("dump.out"), File("dump.err"));
        EXPECT_EQ(dump.Wait(), 0) << dump.Err();
        std::istringstream lines(dump.Out());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("GameSave {", 0) == 0) return nlohmann::json::parse(line.substr(9)).at("LastLevel").get<int>();
        return std::nullopt;
    }

    TempDir _temp;
};

// A holds the folder and keeps raising the level; it is paused, as a game in the background would be.
// B, started meanwhile, must not play over it; once A is gone, B plays on from where A left off.
TEST_F(TwoWriters, APausedGameKeepsItsFolderAndProgressNeverGoesBack) {
    int lastReported = 0;
    {
        Process a({HOOPSTACK_CRASH_DRIVER, Data().string()}, File("a.out"), File("a.err"));
        // Wait for a few completed saves.
        for (int tries = 0; tries < 500; ++tries) {
            const std::string out = a.Out();
            if (std::count(out.begin(), out.end(), '\n') >= 5) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        a.Signal(SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::istringstream lines(a.Out());
        for (std::string line; std::getline(lines, line);) lastReported = std::stoi(line);
        ASSERT_GE(lastReported, 5) << a.Err();

        Process b(Game(2), File("b.out"), File("b.err"));
        EXPECT_EQ(b.Wait(), 1) << b.Out() << b.Err();
        EXPECT_NE(b.Err().find("data folder " + Data().string() + " is in use by another running copy of the game"),
                  std::string::npos)
            << b.Err();
        EXPECT_EQ(b.Out().find("levels won"), std::string::npos) << "it must not play";

        // Looking is allowed while A holds the folder, and A's progress is there.
        std::optional<int> whilePaused = StoredLevel();
        ASSERT_TRUE(whilePaused.has_value());
        EXPECT_GE(*whilePaused, lastReported);

        a.Signal(SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        a.Signal(SIGKILL);
        a.Wait();
        // Only whole lines were reported as saved; the last one may be cut by the kill.
        const std::string out = a.Out();
        std::istringstream after(out.substr(0, out.rfind('\n') + 1));
        for (std::string line; std::getline(after, line);) lastReported = std::max(lastReported, std::stoi(line));
    }
    const std::optional<int> left = StoredLevel();
    ASSERT_TRUE(left.has_value());
    EXPECT_GE(*left, lastReported) << "progress went back";

    Process b(Game(2), File("b.out"), File("b.err"));
    EXPECT_EQ(b.Wait(), 0) << b.Err();
    EXPECT_NE(b.Out().find("2 of 2 levels won"), std::string::npos) << b.Out();
    EXPECT_EQ(StoredLevel(), *left + 2);
}

// Twelve games of four levels each, started a little apart on one folder: each one either plays all
// four levels and saves them, or is refused before it starts. Not one win is lost.
TEST_F(TwoWriters, TwelveGamesOnOneFolderLoseNoWin) {
    constexpr int kGames = 12;
    constexpr int kLevels = 4;
    std::mt19937 random(0x12c0ffee);
    std::uniform_int_distribution<int> gapMs(0, 250);
    std::vector<std::unique_ptr<Process>> games;
    for (int i = 0; i < kGames; ++i) {
        games.push_back(std::make_unique<Process>(Game(kLevels), File("g" + std::to_string(i) + ".out"),
                                                  File("g" + std::to_string(i) + ".err")));
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs(random)));
    }
    int played = 0;
    int refused = 0;
    for (int i = 0; i < kGames; ++i) {
        SCOPED_TRACE("game " + std::to_string(i));
        Process& game = *games[static_cast<std::size_t>(i)];
        const int status = game.Wait();
        if (status == 0) {
            EXPECT_NE(game.Out().find("4 of 4 levels won"), std::string::npos) << game.Out();
            ++played;
        } else {
            EXPECT_EQ(status, 1) << game.Out() << game.Err();
            EXPECT_NE(game.Err().find("is in use by another running copy"), std::string::npos) << game.Err();
            EXPECT_EQ(game.Out().find("levels won"), std::string::npos);
            ++refused;
        }
    }
    EXPECT_GE(played, 1);
    EXPECT_EQ(StoredLevel(), 1 + kLevels * played) << played << " games played, " << refused << " refused";
    RecordProperty("played", played);
    RecordProperty("refused", refused);
}

}  // namespace
