// Replays of the shipped scene. The win screen's "Watch": a level won by the computer player at a frame rate
// that keeps changing (as a window's or a phone's does) is kept as the level's best run, and watching
// it replays the level in place to the same level_end, comes back to the win screen, and leaves the
// player's store as it was, so that "Next level" goes on from the progress the real win made.
#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/input_accumulator.h"
#include "engine/platform/platform.h"
#include "engine/replay/replays.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/level_recorder.h"
#include "game/flow/game_manager.h"
#include "game/game_components.h"
#include "game/game_scene_check.h"
#include "game/replay/replay_keeper.h"
#include "game/replay/replay_store.h"
#include "game/save/save_manager.h"
#include "tests/e2e/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;

// A device whose frames last what a busy phone's do: 60 Hz with dropped frames, a 75 Hz stretch, a
// stall. Fingers come from the test's taps.
class VaryingClock final : public engine::Platform {
public:
    void BeginFrame(engine::World& world) override {
        world.Input().screenSize = {1080, 1920};
        _touches.BeginFrame(world.Input());
    }
    float FrameTime() override {
        static constexpr std::array<float, 9> kTimes = {0.01671f, 0.01659f, 0.0334f,  0.01667f, 0.0133f,
                                                         0.01336f, 0.0502f,  0.01702f, 0.016f};
        _ms += 16.7;
        return kTimes[_frame++ % kTimes.size()];
    }
    void Tap(engine::Vector2 at) {
        _touches.FingerDown(1, at, _ms);
        _touches.FingerUp(1, at, _ms + 80);
    }

private:
    engine::InputAccumulator _touches;
    std::size_t _frame = 0;
    double _ms = 0;
};

std::vector<Json> TraceEvents(const std::filesystem::path& file, std::string_view kind) {
    std::ifstream in(file);
    std::vector<Json> found;
    for (std::string line; std::getline(in, line);) {
        Json event = Json::parse(line);
        if (event.at("event") == kind) found.push_back(std::move(event));
    }
    return found;
}

// level_end without its clock.
Json WithoutClock(Json levelEnd) {
    levelEnd.erase("frame");
    levelEnd.erase("time");
    return levelEnd;
}

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The screen point at the middle of the live button bound to `handler`, if one shows.
std::optional<engine::Vector2> ButtonCentre(engine::World& world, std::string_view handler) {
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        const engine::Button* button = object->GetComponent<engine::Button>();
        const engine::UIElement* element = object->GetComponent<engine::UIElement>();
        if (!button || !element || !element->GetCanvas() || button->OnClickHandler() != handler) continue;
        return element->GetCanvas()->CanvasToScreen(element->CanvasRect().Center(), world.Input().screenSize);
    }
    return std::nullopt;
}

class ReplayWatch : public ::testing::Test {
protected:
    void SetUp() override {
        options.dataDir = dir.Path().string();
        options.tracePath = (dir.Path() / "trace.jsonl").string();
        options.seed = 21;
        options.platform = &clock;
        options.registerGame = [](engine::World&) { RegisterGameComponents(); };
        options.checkGameScene = CheckGameScene;
        options.replayStore = ReplayStoreFor;
        options.beforeFrame = [this](engine::World& world) { recorder.Observe(world); };
        options.autoplay = [this](engine::World& world) { player.BeforeFrame(world); };
        options.goalReached = [this] { return recorder.Wins() >= 1; };
        options.handOverAtGoal = true;
    }

    // Steps until `done` holds; false when the run ends or `frames` pass first.
    template <typename Done>
    bool StepUntil(Done done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            if (!runtime->Step()) return false;
        }
        return done();
    }

    bool TapButton(std::string_view handler) {
        const std::optional<engine::Vector2> at = ButtonCentre(runtime->GetWorld(), handler);
        if (!at) return false;
        clock.Tap(*at);
        return true;
    }

    const test_support::TempDir dir;
    VaryingClock clock;
    LevelRecorder recorder;
    Autoplay player{{.skill = 0.8f, .seed = 4}};
    engine::RuntimeOptions options;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(ReplayWatch, WatchingTheBestRunReplaysItToTheSameEndAndReturnsToTheWinScreen) {
    runtime = std::make_unique<engine::Runtime>(std::move(options));
    std::string error;
    ASSERT_TRUE(runtime->Start(error)) << error;
    // The computer wins the first level, then lets go on its win screen.
    ASSERT_TRUE(StepUntil([&] { return recorder.Wins() >= 1 && !runtime->Autoplaying(); }, 60 * 200));
    engine::World& world = runtime->GetWorld();
    const engine::Replays* replays = world.GetSystem<engine::Replays>();
    ASSERT_NE(replays, nullptr);

    ASSERT_NE(ReplayKeeper::Instance.Get(), nullptr);
    const ReplaySave::Run* kept = ReplayKeeper::Instance->Kept().Best(1);
    ASSERT_NE(kept, nullptr) << "the won run was not kept";
    EXPECT_EQ(kept->score, recorder.Ended().front().tally.Score());
    const std::string storeBefore = FileText(dir.Path() / "preferences.json");
    ASSERT_NE(storeBefore.find("ReplaySave"), std::string::npos);

    ASSERT_TRUE(TapButton("btn_Watch")) << "no Watch button on the win screen";
    ASSERT_TRUE(StepUntil([&] { return replays->Playing(); }, 10)) << "tapping Watch started no replay";
    ASSERT_TRUE(runtime->Step());
    const engine::GameObject* badge = world.FindByPath("Canvas/ReplayBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->ActiveInHierarchy()) << "nothing says that a replay plays";
    ASSERT_TRUE(StepUntil([&] { return replays->Finished() == 1; }, 60 * 200));
    // Back where the replay ended: the level won, its win screen up, with Watch on it again.
    ASSERT_TRUE(StepUntil([&] { return ButtonCentre(world, "btn_Watch").has_value(); }, 120));
    ASSERT_NE(GameManager::Instance.Get(), nullptr);
    EXPECT_EQ(GameManager::Instance->GameState(), GameState::Won);
    EXPECT_FALSE(world.FindByPath("Canvas/ReplayBadge")->ActiveInHierarchy());

    const std::vector<Json> ends = TraceEvents(dir.Path() / "trace.jsonl", "level_end");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(WithoutClock(ends[1]), WithoutClock(ends[0]));
    EXPECT_GT(ends[1].at("frame").get<std::int64_t>(), ends[0].at("frame").get<std::int64_t>());
    const std::vector<Json> replayEvents = TraceEvents(dir.Path() / "trace.jsonl", "replay");
    ASSERT_EQ(replayEvents.size(), 2u);
    EXPECT_EQ(replayEvents[0].at("action"), "start");
    EXPECT_EQ(replayEvents[1].at("action"), "end");
    // The replay saved nothing of its own over the player's store.
    EXPECT_EQ(FileText(dir.Path() / "preferences.json"), storeBefore);
    const std::vector<Json> writes = TraceEvents(dir.Path() / "trace.jsonl", "store_write");
    for (const Json& write : writes)
        EXPECT_FALSE(write.at("frame") > replayEvents[0].at("frame") && write.at("frame") <= replayEvents[1].at("frame"))
            << write.dump();

    // "Next level" goes on from the player's own progress: level 2, with the kept run still there.
    ASSERT_TRUE(TapButton("btn_Next"));
    ASSERT_TRUE(StepUntil([&] { return GameManager::Instance && !ButtonCentre(world, "btn_Watch"); }, 120));
    ASSERT_TRUE(StepUntil([&] { return ButtonCentre(world, "btn_Start").has_value(); }, 120));
    ASSERT_NE(SaveManager::Instance.Get(), nullptr);
    EXPECT_EQ(SaveManager::Instance->GameSaveState.LastLevel(), 2);
    ASSERT_NE(ReplayKeeper::Instance.Get(), nullptr);
    EXPECT_NE(ReplayKeeper::Instance->Kept().Best(1), nullptr);
}

}  // namespace

namespace {

// The kept run of a level won by the real program, played again by a fresh one from a file: the same
// level_end, and nothing stored in the fresh data folder but what the replay's own win screen keeps in
// memory. A replay of another build is refused, saying so, before anything plays.
class ReplayFile : public e2e::ProgramRun {
protected:
    std::string KeptRun(int level) {
        const Json file = Json::parse(e2e::Read(dir / "data" / "preferences.json"));
        const test_support::ProgramOutcome decoded = Exec({"save", "decode", file.at("ReplaySave").get<std::string>()});
        EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
        const Json record = Json::parse(decoded.out);
        for (const Json& run : record.at("Runs"))
            if (run.at("Level").get<int>() == level) return run.at("Replay").get<std::string>();
        ADD_FAILURE() << "no run kept for level " << level << " in " << decoded.out;
        return {};
    }
};

TEST_F(ReplayFile, AFreshProgramReplaysAKeptRunToTheSameEnd) {
    const e2e::Outcome original = Run({"--headless", "--autoplay", "--levels", "2", "--seed", "8", "--skill", "0.6"});
    ASSERT_EQ(original.exitCode, 0) << original.err;
    const std::vector<Json> ends = original.Events("level_end");
    ASSERT_EQ(ends.size(), 2u);

    // The second level: its load came after a whole level of play, so its seed and clock are its own.
    const std::string run = KeptRun(2);
    ASSERT_FALSE(run.empty());
    std::ofstream(dir / "run.txt") << run;
    const e2e::Outcome replayed = Run({"--headless", "--script", (dir / "run.txt").string()}, "replay.jsonl", "fresh");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    const std::vector<Json> replayedEnds = replayed.Events("level_end");
    ASSERT_EQ(replayedEnds.size(), 1u);
    EXPECT_EQ(WithoutClock(replayedEnds[0]), WithoutClock(ends[1]));
    EXPECT_NE(replayed.out.find("level 2: "), std::string::npos) << replayed.out;
    EXPECT_FALSE(fs::exists(dir / "fresh" / "preferences.json") &&
                 e2e::Read(dir / "fresh" / "preferences.json").find("ReplaySave") != std::string::npos)
        << "the replay kept itself in the player's store";

    // The same run stamped by another build.
    engine::Replay other;
    std::string error;
    ASSERT_TRUE(engine::ParseReplayText(run, other, error)) << error;
    other.build ^= 1;
    std::ofstream(dir / "other.txt") << engine::ReplayText(other);
    const e2e::Outcome refused = Run({"--headless", "--script", (dir / "other.txt").string()}, "other.jsonl", "other");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("recorded by another version of the game"), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.Events("level_end").empty());
}

}  // namespace

namespace {

// A daily level is laid from its date, which a run does not carry: a won daily play keeps no run, so no
// Watch can play its input on a numbered level's road.
TEST_F(ReplayFile, AWonDailyLevelKeepsNoRun) {
    const e2e::Outcome daily = Run({"--headless", "--autoplay", "--levels", "1", "--daily", "2027-01-05", "--skill", "0.8"});
    ASSERT_EQ(daily.exitCode, 0) << daily.err;
    ASSERT_EQ(daily.Events("level_end").size(), 1u);
    EXPECT_EQ(daily.Events("level_end")[0].at("state"), "Won");
    const Json file = Json::parse(e2e::Read(dir / "data" / "preferences.json"));
    EXPECT_FALSE(file.contains("ReplaySave")) << file.dump();
}

}  // namespace
