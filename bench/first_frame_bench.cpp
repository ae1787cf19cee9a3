// The window's start as a player sees it: from exec of `hoopstack` (which starts `hoopstack_window`) to
// the first frame handed to the screen, under X (run it under xvfb-run). A small library preloaded into
// the program (first_frame_probe/probe.cpp) writes the clock at the first buffer swap into a pipe; the
// program is then killed. Each start has a fresh data folder and SDL's default audio driver, as a
// player's machine has (on one without a sound server, opening the device is slow).
//
//   BM_FirstFrame   median, fastest and slowest of the starts, in milliseconds (first_frame_ms,
//                   first_frame_min_ms, first_frame_max_ms); 7 starts an iteration
//
// HOOPSTACK_BENCH_PROGRAMS=A:B (':'-separated) starts several programs in turn, one start of each in
// every round, so that a before/after pair shares the machine's moods: the counters get _1, _2, ...
// and ratio_N is program N's median over the first's. Each program reads the content of the tree it was
// built from. Without it the program is this build's app/hoopstack.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_programs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kStarts = 7;
constexpr int kTimeoutMs = 10000;

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from exec to the first swap; negative with `error` set when there was none.
double FirstFrame(const std::string& program, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "hoopstack-first-frame-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return error = "no temporary folder", -1;
    const fs::path work = pattern;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return error = "no pipe", -1;
    constexpr int kChildFd = 3;

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (entry.starts_with("HOOPSTACK_CONTENT_DIR=") || entry.starts_with("HOOPSTACK_DATA_DIR=") ||
            entry.starts_with("LD_PRELOAD="))
            continue;
        env.emplace_back(entry);
    }
    env.push_back(std::string("LD_PRELOAD=") + HOOPSTACK_PROBE);
    env.push_back("HOOPSTACK_FIRST_FRAME_FD=" + std::to_string(kChildFd));
    std::vector<std::string> args = {program, "--data-dir", (work / "data").string()};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipeFds[1], kChildFd);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (work / "err.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    const long long start = NowNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    ::close(pipeFds[1]);

    double ms = -1;
    if (spawned != 0) {
        error = "cannot start " + program;
    } else {
        pollfd wait{pipeFds[0], POLLIN, 0};
        char line[64] = {};
        if (::poll(&wait, 1, kTimeoutMs) == 1 && ::read(pipeFds[0], line, sizeof line - 1) > 0)
            ms = static_cast<double>(std::atoll(line) - start) / 1e6;
        else
            error = program + " drew no frame within 10 s (no display? run under xvfb-run)";
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(pipeFds[0]);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return ms;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_FirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::vector<std::string> programs = Programs();
    std::vector<std::vector<double>> times(programs.size());
    for (auto _ : state) {
        for (int round = 0; round < kStarts; ++round) {
            for (std::size_t i = 0; i < programs.size(); ++i) {
                std::string error;
                const double ms = FirstFrame(programs[i], error);
                if (ms < 0) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                times[i].push_back(ms);
            }
        }
    }
    const double first = Median(times[0]);
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::string n = programs.size() == 1 ? "" : "_" + std::to_string(i + 1);
        const double median = Median(times[i]);
        state.counters["first_frame_ms" + n] = median;
        state.counters["first_frame_min_ms" + n] = *std::min_element(times[i].begin(), times[i].end());
        state.counters["first_frame_max_ms" + n] = *std::max_element(times[i].begin(), times[i].end());
        if (i > 0) state.counters["ratio" + n] = median / first;
        if (programs.size() > 1) std::cerr << "program " << i + 1 << ": " << programs[i] << "\n";
    }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
