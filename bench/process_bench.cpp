// The whole headless program, as a player of the command line sees it: `hoopstack --headless --autoplay
// --levels 6` from exec to exit (start-up, six levels with their loads, the saves, the exit) in a fresh
// data folder each time.
//
//   BM_SixLevelsProcess/temp_folder    the data folder in the system's temporary folder
//   BM_SixLevelsProcess/memory_folder  the data folder in /dev/shm (memory): the same run without the
//                                      wait for the disk at each of the store's flushes (about 30 in six
//                                      levels, each an fsync of the file and one of its folder)
//   x_realtime: simulated seconds over wall seconds, summed over the iterations
//
// HOOPSTACK_BENCH_PROGRAMS=A:B (':'-separated) runs several programs in one benchmark, in turn within
// each iteration, so that a before/after pair shares the machine's moods: one x_realtime counter each
// (x_realtime_1, x_realtime_2, ...) and speedup_N, program N's ratio over the first's. Without it the
// program is this build's app/hoopstack.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_programs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
    double wallSeconds = 0;
    double simulatedSeconds = 0;
    bool ok = false;
    std::string error;
};

// The program's environment: no display (so it stays headless), the repository's content.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
            entry.starts_with("HOOPSTACK_CONTENT_DIR=") || entry.starts_with("HOOPSTACK_DATA_DIR="))
            continue;
        env.emplace_back(entry);
    }
    env.push_back(std::string("HOOPSTACK_CONTENT_DIR=") + HOOPSTACK_CONTENT);
    return env;
}

// The number before the first "simulated seconds" of the summary, or "" when there is none.
std::string SimulatedSeconds(const std::string& output) {
    static constexpr std::string_view kUnit = " simulated seconds";
    for (auto at = output.find(kUnit); at != std::string::npos; at = output.find(kUnit, at + 1)) {
        auto begin = at;
        while (begin > 0 && (std::isdigit(static_cast<unsigned char>(output[begin - 1])) || output[begin - 1] == '.'))
            --begin;
        if (begin < at) return output.substr(begin, at - begin);
    }
    return "";
}

Run PlaySixLevels(const std::string& program, const fs::path& root) {
    Run run;
    std::string pattern = (root / "hoopstack-process-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        run.error = "no temporary folder";
        return run;
    }
    const fs::path work = pattern;
    const std::string out = (work / "out.txt").string();
    std::vector<std::string> args = {program, "--headless", "--autoplay", "--levels", "6",
                                     "--data-dir", (work / "data").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = ChildEnvironment();
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data());
    int status = 0;
    if (spawned == 0) ::waitpid(pid, &status, 0);
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);

    std::ifstream text(out);
    const std::string output((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    const std::string simulated = SimulatedSeconds(output);
    if (spawned != 0) {
        run.error = "cannot start " + program;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.error = program + " failed: " + output;
    } else if (simulated.empty()) {
        run.error = program + " printed no summary: " + output;
    } else {
        run.simulatedSeconds = std::stod(simulated);
        run.ok = true;
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return run;
}

void BM_SixLevelsProcess(benchmark::State& state, bool inMemory) {
    const fs::path root = inMemory ? fs::path("/dev/shm") : fs::temp_directory_path();
    if (inMemory && !fs::is_directory(root)) {
        state.SkipWithError("no /dev/shm on this machine");
        return;
    }
    const std::vector<std::string> programs = Programs();
    std::vector<double> wall(programs.size()), simulated(programs.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const Run run = PlaySixLevels(programs[i], root);
            if (!run.ok) {
                state.SkipWithError(run.error.c_str());
                return;
            }
            wall[i] += run.wallSeconds;
            simulated[i] += run.simulatedSeconds;
        }
    }
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const double ratio = simulated[i] / wall[i];
        const std::string n = programs.size() == 1 ? "" : "_" + std::to_string(i + 1);
        state.counters["x_realtime" + n] = ratio;
        if (i > 0) state.counters["speedup" + n] = ratio / (simulated[0] / wall[0]);
        if (programs.size() > 1) std::cerr << "program " << i + 1 << ": " << programs[i] << "\n";
    }
}
BENCHMARK_CAPTURE(BM_SixLevelsProcess, temp_folder, false)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK_CAPTURE(BM_SixLevelsProcess, memory_folder, true)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
