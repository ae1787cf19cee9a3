// Two runtimes in one process play exactly as two processes do: each has its own trace, log, store,
// backends and registries, and its world its own managers (InstanceRef), so a level played in one runtime
// leaves nothing behind that changes the next, and two runtimes stepped frame by frame in turn play as if
// each ran alone. The yardstick is the trace of the real program, run fresh, with the same seed, skill
// and a fresh data folder.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/runtime/runtime.h"
#include "engine/store/preferences_store.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/game_components.h"
#include "game/game_scene_check.h"
#include "tests/e2e/program_run.h"

namespace two_runtimes_test {

// The computer player's seed and skill for one level; the second plays another game than the first.
struct Play {
    std::uint32_t seed;
    float skill;
    std::string skillText;  // as the command line is given it
};
const Play kFirstPlay{7, 0.7f, "0.7"};
const Play kSecondPlay{11, 0.9f, "0.9"};

// One level autoplayed on the shipped scene, set up as the program's headless run sets it up.
class PlayedLevel {
public:
    PlayedLevel(const fs::path& dataDir, const fs::path& tracePath, const Play& play = kFirstPlay)
        : _player({.skill = play.skill, .seed = play.seed}) {
        engine::RuntimeOptions options;
        options.seed = play.seed;
        options.tracePath = tracePath.string();
        options.dataDir = dataDir.string();
        options.maxSeconds = 400;
        options.registerGame = [](engine::World&) { RegisterGameComponents(); };
        options.checkGameScene = CheckGameScene;
        options.beforeFrame = [this](engine::World& world) { _recorder.Observe(world); };
        options.autoplay = [this](engine::World& world) { _player.BeforeFrame(world); };
        options.goalReached = [this] { return _recorder.Wins() >= 1; };
        runtime = std::make_unique<engine::Runtime>(std::move(options));
    }

    int Wins() const { return _recorder.Wins(); }

    std::unique_ptr<engine::Runtime> runtime;

private:
    LevelRecorder _recorder;
    Autoplay _player;
};

class TwoRuntimes : public e2e::ProgramRun {
protected:
    // The fresh process's trace of the same level.
    std::string ProgramTrace(const Play& play = kFirstPlay) {
        const std::string name = "program-" + std::to_string(play.seed);
        const e2e::Outcome o = Run({"--headless", "--autoplay", "--skill", play.skillText, "--seed",
                                    std::to_string(play.seed), "--levels", "1"},
                                   name + ".jsonl", name + "-data");
        EXPECT_EQ(o.exitCode, 0) << o.err;
        std::string trace = e2e::Read(dir / (name + ".jsonl"));
        EXPECT_NE(trace.find("\"event\":\"level_end\""), std::string::npos) << "the program played no level";
        return trace;
    }

    std::unique_ptr<PlayedLevel> Prepare(const std::string& name, const Play& play = kFirstPlay) {
        auto level = std::make_unique<PlayedLevel>(dir / (name + "-data"), dir / (name + ".jsonl"), play);
        std::string error;
        EXPECT_TRUE(level->runtime->Start(error)) << error;
        return level;
    }

    std::string TraceOf(const std::string& name) { return e2e::Read(dir / (name + ".jsonl")); }
};

// Empty when the two traces are the same; else the first line where they part, from each.
std::string FirstDifference(const std::string& got, const std::string& expected) {
    if (got == expected) return "";
    std::istringstream a(got), b(expected);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return "the traces differ only in their line ends";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(line) + ":\n  in process: " + (moreA ? lineA : "(ended)") +
                   "\n  program:    " + (moreB ? lineB : "(ended)");
    }
}

// Plays until the run ends (the goal, a limit or a quit).
void PlayOut(PlayedLevel& level) {
    while (level.runtime->Step()) {
    }
}

TEST_F(TwoRuntimes, OneAfterTheOtherPlayAsAFreshProcess) {
    const std::string program = ProgramTrace();

    // The first stays, finished, while the second plays; the third comes after both are gone.
    std::unique_ptr<PlayedLevel> first = Prepare("first");
    PlayOut(*first);
    std::unique_ptr<PlayedLevel> second = Prepare("second");
    PlayOut(*second);
    EXPECT_EQ(first->Wins(), 1);
    EXPECT_EQ(second->Wins(), 1);
    first.reset();
    second.reset();
    std::unique_ptr<PlayedLevel> third = Prepare("third");
    PlayOut(*third);
    EXPECT_EQ(third->Wins(), 1);
    third.reset();

    EXPECT_EQ(FirstDifference(TraceOf("first"), program), "");
    EXPECT_EQ(FirstDifference(TraceOf("second"), program), "");
    EXPECT_EQ(FirstDifference(TraceOf("third"), program), "");
}

// Two different games, so that nothing one runtime leaves in the other (a generator, a handle, a line
// of its trace) can pass for the other's own.
TEST_F(TwoRuntimes, SteppedInTurnPlayAsAFreshProcess) {
    const std::string leftProgram = ProgramTrace(kFirstPlay);
    const std::string rightProgram = ProgramTrace(kSecondPlay);
    ASSERT_NE(leftProgram, rightProgram);

    std::unique_ptr<PlayedLevel> left = Prepare("left", kFirstPlay);
    std::unique_ptr<PlayedLevel> right = Prepare("right", kSecondPlay);
    bool leftPlays = true;
    bool rightPlays = true;
    while (leftPlays || rightPlays) {
        if (leftPlays) leftPlays = left->runtime->Step();
        if (rightPlays) rightPlays = right->runtime->Step();
    }
    EXPECT_EQ(left->Wins(), 1);
    EXPECT_EQ(right->Wins(), 1);
    left.reset();
    right.reset();

    EXPECT_EQ(FirstDifference(TraceOf("left"), leftProgram), "");
    EXPECT_EQ(FirstDifference(TraceOf("right"), rightProgram), "");
}

// One data folder, one writer: a second runtime on the folder of a running one is refused, as the
// program started beside it is; once the first is gone the folder is free again.
TEST_F(TwoRuntimes, OnOneDataFolderTheSecondIsRefusedAsASecondProcessIs) {
    const std::string inUse = "is in use by another running copy of the game";
    std::unique_ptr<PlayedLevel> first = Prepare("shared");
    ASSERT_TRUE(first->runtime->Step());

    PlayedLevel second(dir / "shared-data", dir / "second.jsonl");
    std::string error;
    EXPECT_FALSE(second.runtime->Start(error));
    EXPECT_NE(error.find(inUse), std::string::npos) << error;

    const test_support::ProgramOutcome program =
        Exec({"--headless", "--autoplay", "--levels", "1", "--data-dir", (dir / "shared-data").string()});
    EXPECT_NE(program.exitCode, 0);
    EXPECT_NE(program.err.find(inUse), std::string::npos) << program.err;

    first.reset();
    PlayedLevel third(dir / "shared-data", dir / "third.jsonl");
    EXPECT_TRUE(third.runtime->Start(error)) << error;
}

// What one runtime is given, the other never sees: its log lines, its trace, its store.
TEST_F(TwoRuntimes, KeepTheirServicesApart) {
    std::unique_ptr<PlayedLevel> left = Prepare("left");
    std::unique_ptr<PlayedLevel> right = Prepare("right");
    engine::Services& leftServices = left->runtime->GetServices();
    engine::Services& rightServices = right->runtime->GetServices();
    ASSERT_NE(&leftServices, &rightServices);

    engine::Preferences(leftServices).SetString("only-left", "1");
    EXPECT_FALSE(engine::Preferences(rightServices).HasKey("only-left"));

    // A step makes its runtime's world the current one, so the free calls of the game reach its services.
    left->runtime->Step();
    {
        const engine::World::Scope inRight(right->runtime->GetWorld());
        engine::Trace::Event("right_only");
        engine::LogWarning("a line for the right runtime");
        EXPECT_FALSE(engine::Preferences().HasKey("only-left"));
    }
    left->runtime->Step();
    left.reset();
    right.reset();
    EXPECT_EQ(TraceOf("left").find("right_only"), std::string::npos);
    EXPECT_EQ(TraceOf("left").find("a line for the right runtime"), std::string::npos);
    EXPECT_NE(TraceOf("right").find("right_only"), std::string::npos);
    EXPECT_NE(TraceOf("right").find("a line for the right runtime"), std::string::npos);
}

}  // namespace two_runtimes_test
