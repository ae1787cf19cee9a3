/*
 * Plays every level, skill and seed of a request as a separate run of the game and sums up the
 * results. PlayTable expands the request into jobs and runs them here or in forked children, which
 * send each play back through a pipe as a line of text. PlayFirstTry does one play with its own
 * store, recorder, player and runtime. Summarise folds the plays of one level and skill into a
 * cell for PrintTable, while PrintPlays lists the plays singly.
 */
#include "app/difficulty_table.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "engine/runtime/runtime.h"
#include "engine/store/preferences_store.h"
#include "game/autoplay/autoplay.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/game_scene_check.h"
#include "game/save/helper.h"

namespace {

// Far more than a level takes; a play that has not ended by then is stuck and counts as not won.
constexpr double kSecondsPerPlay = 400;

// A store holding only the progress record with `level` as the saved level: the game starts there, as
// it does after a win or a retry.
std::unique_ptr<engine::PreferencesStore> StoreAtLevel(int level) {
    std::unique_ptr<engine::PreferencesStore> store = engine::OpenMemoryStore();
    const std::string progress = "{\"LastLevel\":" + std::to_string(level) + "}";
    // If encryption gives nothing, the store stays empty and holds no saved level.
    if (std::optional<std::string> text = Helper::Encrypt(progress)) store->SetString("GameSave", *text);
    return store;
}

struct Job {
    int level;
    float skill;
    std::uint32_t seed;
};

// The default request gives 20 levels x 5 skills x 10 seeds = 1000 jobs. No levels or no skills
// gives an empty list.
std::vector<Job> JobsOf(const TableRequest& request) {
    std::vector<Job> jobs;
    for (int level = 1; level <= request.levels; ++level)
        for (float skill : request.skills)
            for (std::uint32_t seed = request.firstSeed; seed <= request.lastSeed; ++seed) jobs.push_back({level, skill, seed});
    return jobs;
}

// One play per line between the processes: level skill seed outcome stars and the report's figures.
std::string Encode(const FirstTry& t) {
    const LevelReport& r = t.report;
    std::ostringstream line;
    // Nine digits bring a float back exactly. Summarise compares skills with !=, so a rounded 0.3f
    // would drop out of its cell. The field order must match Decode.
    line << std::setprecision(9) << t.level << ' ' << t.skill << ' ' << t.seed << ' ' << static_cast<int>(r.outcome) << ' '
         << t.stars << ' ' << r.layout << ' ' << r.tally.collected << ' ' << r.tally.racked << ' ' << r.tally.shots << ' '
         << r.tally.made << ' ' << r.tally.slot << ' ' << r.seconds << ' ' << r.pace.playSeconds << ' '
         << r.pace.waitingSeconds << ' ' << r.pace.shootingSeconds << '\n';
    return line.str();
}

bool Decode(const std::string& text, FirstTry& t) {
    std::istringstream line(text);
    LevelReport& r = t.report;
    int outcome = 0;
    line >> t.level >> t.skill >> t.seed >> outcome >> t.stars >> r.layout >> r.tally.collected >> r.tally.racked >>
        r.tally.shots >> r.tally.made >> r.tally.slot >> r.seconds >> r.pace.playSeconds >> r.pace.waitingSeconds >>
        r.pace.shootingSeconds;
    r.outcome = static_cast<GameState>(outcome);
    // A failed read leaves the stream failed, so this one test covers all the fields.
    return static_cast<bool>(line);
}

// Plays every step-th job from `first`: with three workers, worker 1 takes jobs 1, 4, 7 and so on.
// The shares never overlap and together cover the list.
bool PlayShare(const std::vector<Job>& jobs, std::size_t first, std::size_t step, int out, std::string& error) {
    for (std::size_t i = first; i < jobs.size(); i += step) {
        FirstTry play;
        if (!PlayFirstTry(jobs[i].level, jobs[i].skill, jobs[i].seed, play, error)) return false;
        const std::string line = Encode(play);
        if (write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            error = std::string("cannot hand a play back: ") + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

bool PlayFirstTry(int level, float skill, std::uint32_t seed, FirstTry& result, std::string& error) {
    // This stands as the result of a play that runs out of time, apart from the report's level.
    result = FirstTry{level, skill, seed, {}, 0};
    // The recorder and player are captured by reference in the options, so they are declared
    // before the runtime and outlive it.
    LevelRecorder recorder;
    Autoplay player({.skill = skill, .seed = seed});
    engine::RuntimeOptions options;
    options.seed = seed;
    options.maxSeconds = kSecondsPerPlay;
    options.openStore = [level] { return StoreAtLevel(level); };
    options.registerGame = [](engine::World&) { RegisterGameComponents(); };
    options.checkGameScene = CheckGameScene;
    options.beforeFrame = [&](engine::World& world) { recorder.Observe(world); };
    options.autoplay = [&](engine::World& world) { player.BeforeFrame(world); };
    engine::Runtime runtime(std::move(options));
    if (!runtime.Start(error)) return false;
    // Ends with the first finished level, before a retry or the next level could be recorded, or
    // when the runtime itself stops.
    while (recorder.Ended().empty() && runtime.Step()) {
    }
    if (recorder.Ended().empty()) {
        result.report.level = level;
        // A play without an outcome is still a result, not an error; Summarise counts it among the
        // plays but not the wins.
        return true;
    }
    result.report = recorder.Ended().front();
    // The stars come from the live game manager, so they are read while the runtime still exists.
    // A level not won keeps 0.
    if (result.report.outcome == GameState::Won)
        if (const GameManager* game = GameManager::Instance.Get()) result.stars = game->Stars();
    return true;
}

bool PlayTable(const TableRequest& request, std::vector<FirstTry>& plays, std::string& error) {
    const std::vector<Job> jobs = JobsOf(request);
    plays.clear();
    // Between 1 and the number of plays: 16 processes for 10 plays become 10. An empty list gives
    // 1, since clamp needs its upper bound no lower than its lower one.
    const std::size_t workers = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(request.jobs, 1)), 1, jobs.size() ? jobs.size() : 1);
    if (workers == 1) {
        for (const Job& job : jobs) {
            FirstTry play;
            if (!PlayFirstTry(job.level, job.skill, job.seed, play, error)) return false;
            plays.push_back(play);
        }
        return true;
    }
    std::vector<pid_t> children;
    std::vector<FILE*> pipes;
    for (std::size_t w = 0; w < workers; ++w) {
        int ends[2];
        if (pipe(ends) != 0) {
            error = std::string("cannot open a pipe: ") + std::strerror(errno);
            // Leaves only the starting loop; children already running are still read and waited
            // for below.
            break;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            std::string childError;
            const bool ok = PlayShare(jobs, w, workers, ends[1], childError);
            // The child's error text lives in its own memory, so it goes to stderr and the parent
            // sees just the exit status.
            if (!ok) std::fprintf(stderr, "hoopstack_table: %s\n", childError.c_str());
            close(ends[1]);
            // _exit skips the exit handlers and does not flush stdio buffers copied from the
            // parent, which could print their contents twice.
            _exit(ok ? 0 : 1);
        }
        // The parent must drop its write end, or reading would never reach the end of the file.
        // Doing it before the next fork also keeps later children from inheriting it.
        close(ends[1]);
        if (child < 0) {
            close(ends[0]);
            error = std::string("cannot start a process: ") + std::strerror(errno);
            break;
        }
        children.push_back(child);
        pipes.push_back(fdopen(ends[0], "r"));
    }
    bool ok = error.empty();
    // The pipes are drained one after another. A later child may block on a full pipe until its
    // turn comes, but no child waits for another.
    for (FILE* in : pipes) {
        char buffer[512];
        while (in && std::fgets(buffer, sizeof buffer, in)) {
            FirstTry play;
            if (Decode(buffer, play)) plays.push_back(play);
        }
        if (in) std::fclose(in);
    }
    // Waiting comes after reading: a child blocked on a full pipe would never exit.
    for (pid_t child : children) {
        int status = 0;
        if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    // Catches lines that were lost or did not decode even though every child reported success.
    if (ok && plays.size() != jobs.size()) {
        error = "only " + std::to_string(plays.size()) + " of " + std::to_string(jobs.size()) + " plays came back";
        ok = false;
    }
    if (!ok && error.empty()) error = "a process playing the levels failed";
    // Plays arrive worker by worker, with two workers jobs 0, 2, 4 and then 1, 3, 5, so the order
    // is restored here.
    std::sort(plays.begin(), plays.end(), [](const FirstTry& a, const FirstTry& b) {
        return std::tie(a.level, a.skill, a.seed) < std::tie(b.level, b.skill, b.seed);
    });
    return ok;
}

TableCell Summarise(const std::vector<FirstTry>& plays, int level, float skill) {
    TableCell cell;
    double played = 0, waiting = 0;
    for (const FirstTry& t : plays) {
        if (t.level != level || t.skill != skill) continue;
        const LevelReport& r = t.report;
        ++cell.plays;
        cell.wonShare += r.outcome == GameState::Won ? 1 : 0;
        cell.racked += r.tally.racked;
        cell.made += r.tally.made;
        // A play not won scores 0 but still counts in the mean: one win at 30 and one loss give
        // 15.
        cell.score += r.outcome == GameState::Won ? r.tally.Score() : 0;
        cell.stars += t.stars;
        cell.seconds += r.pace.playSeconds;
        cell.shootingSeconds += r.pace.shootingSeconds;
        cell.mostShootingSeconds = std::max<double>(cell.mostShootingSeconds, r.pace.shootingSeconds);
        cell.mostWaitingShare = std::max<double>(cell.mostWaitingShare, r.pace.WaitingShare());
        played += r.pace.playSeconds;
        waiting += r.pace.waitingSeconds;
    }
    // Without a matching play the cell stays all zero, and the divisions below are avoided.
    if (cell.plays == 0) return cell;
    const double n = cell.plays;
    cell.wonShare /= n;
    cell.racked /= n;
    cell.made /= n;
    cell.score /= n;
    cell.stars /= n;
    cell.seconds /= n;
    cell.shootingSeconds /= n;
    // A ratio of sums, so long plays weigh more: 5 of 10 seconds and 3 of 30 give 8/40 = 0.2, not
    // the 0.3 that averaging the two shares would give.
    cell.waitingShare = played > 0 ? waiting / played : 0;
    return cell;
}

void PrintTable(std::ostream& out, const TableRequest& request, const std::vector<FirstTry>& plays) {
    out << std::fixed;
    for (float skill : request.skills) {
        out << "skill " << std::setprecision(1) << skill << ", first tries over seeds " << request.firstSeed << "-"
            << request.lastSeed << "\n";
        out << "level   won  racked   made  score  stars   time  waiting  shooting (most)\n";
        for (int level = 1; level <= request.levels; ++level) {
            const TableCell c = Summarise(plays, level, skill);
            // setw holds for one item only, but the precision stays on the stream, so it is
            // switched back and forth between percentages and means. The widths must keep in step
            // with the heading above.
            out << std::setw(5) << level << std::setw(5) << std::setprecision(0) << 100 * c.wonShare << "%" << std::setprecision(1)
                << std::setw(8) << c.racked << std::setw(7) << c.made << std::setw(7) << c.score << std::setw(7) << c.stars
                << std::setw(6) << c.seconds << "s" << std::setw(8) << std::setprecision(0) << 100 * c.waitingShare << "%"
                << std::setprecision(1) << std::setw(9) << c.shootingSeconds << "s (" << c.mostShootingSeconds << "s)\n";
        }
        out << "\n";
    }
}

void PrintPlays(std::ostream& out, const std::vector<FirstTry>& plays) {
    out << std::fixed << std::setprecision(2);
    for (const FirstTry& t : plays) {
        const LevelReport& r = t.report;
        // Follows Encode's order, but with the outcome as a name, the score added, and the total
        // and shooting seconds left out.
        out << t.level << ' ' << t.skill << ' ' << t.seed << ' ' << GameStateName(r.outcome) << ' ' << t.stars << ' '
            << r.layout << ' ' << r.tally.collected << ' ' << r.tally.racked << ' ' << r.tally.shots << ' ' << r.tally.made
            << ' ' << r.tally.slot << ' ' << r.tally.Score() << ' ' << r.pace.playSeconds << ' ' << r.pace.waitingSeconds << '\n';
    }
}
