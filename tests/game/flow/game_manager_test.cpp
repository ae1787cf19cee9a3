/*
 * Drives the game manager through small generated scenes and checks which layout the saved
 * progress activates, what the start and the end of a level do to state, trace and store, and what
 * a reload leaves behind. Tests that need earlier progress write LastLevel before loading, because
 * the save is read during the load, and then step a frame in which the manager picks its level. An
 * end counts while the game is playing, so StartGame comes before it. Results are read from the
 * active layouts, the ordered trace events, the log, and the store itself.
 */
#include "game/flow/game_manager.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/backend.h"
#include "flow_scene.h"
#include "tests/support/temp_dir.h"

namespace {

using flow_test::EventLog;
using flow_test::FlowScene;
using flow_test::FlowWorld;

// One row of the choice table: lastLevel counts from 1, expectedIndex from 0. Up to levelCount the
// index is lastLevel - 1; past it the levels from levelOffset on repeat, so {5, 2, 9, 2} is 2 + (9
// - 1 - 5) mod 3 = 2.
struct LevelCase {
    int levelCount;
    int levelOffset;
    int lastLevel;
    int expectedIndex;
};

class LevelChoice : public flow_test::FlowWorld, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelChoice, ActivatesExactlyTheLevelTheSavedProgressPicks) {
    const LevelCase& c = GetParam();
    StoreLastLevel(c.lastLevel);
    // Opened before the load, so that no choice made on the way can be missed.
    EventLog events;
    Load(FlowScene(c.levelCount, c.levelOffset));
    Frame();

    // Compares every layout, so a second one left active fails as well as a wrong one.
    for (int i = 0; i < c.levelCount; ++i)
        EXPECT_EQ(Object("Levels/Level" + std::to_string(i)).ActiveSelf(), i == c.expectedIndex) << "level " << i;
    // Exactly one event: a choice made twice would show here even if it ended on the right layout.
    EXPECT_EQ(events.Take({"level_chosen"}), std::vector<std::string>{"level_chosen " + std::to_string(c.expectedIndex)});
}

// Five levels from offset 2: each once, then 2, 3, 4 over and over.
INSTANTIATE_TEST_SUITE_P(FiveLevelsOffsetTwo, LevelChoice,
                         ::testing::Values(LevelCase{5, 2, 1, 0}, LevelCase{5, 2, 2, 1}, LevelCase{5, 2, 3, 2},
                                           LevelCase{5, 2, 4, 3}, LevelCase{5, 2, 5, 4}, LevelCase{5, 2, 6, 2},
                                           LevelCase{5, 2, 7, 3}, LevelCase{5, 2, 8, 4}, LevelCase{5, 2, 9, 2},
                                           LevelCase{5, 2, 10, 3}, LevelCase{5, 2, 11, 4}));
// Offset 0 cycles the whole list.
INSTANTIATE_TEST_SUITE_P(ThreeLevelsOffsetZero, LevelChoice,
                         ::testing::Values(LevelCase{3, 0, 3, 2}, LevelCase{3, 0, 4, 0}, LevelCase{3, 0, 8, 1}));

TEST_F(FlowWorld, FreshInstallShowsOnlyTheFirstLevel) {
    // Nothing is stored beforehand, so LastLevel starts at 1 and the first layout follows from it.
    Load(FlowScene(4, 1));
    Frame();
    EXPECT_EQ(SaveManager::Instance->GameSaveState.LastLevel(), 1);
    EXPECT_TRUE(Object("Levels/Level0").ActiveSelf());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(Object("Levels/Level" + std::to_string(i)).ActiveSelf());
    EXPECT_EQ(Manager().GameState(), GameState::Null);
}

TEST_F(FlowWorld, EmptyLevelListLeavesTheSceneAsItIs) {
    EventLog events;
    // The offset 3 lies outside an empty list too, but here it must not be reported as an error.
    Load(FlowScene(0, 3));
    Frame();
    EXPECT_TRUE(events.Take({"level_chosen"}).empty());
    for (const test_support::LogLine& line : _log.entries) EXPECT_NE(line.level, engine::LogLevel::Error) << line.message;
}

// An offset at or past the end of five levels, with the digits the error message has to show.
struct BadOffsetCase {
    int levelOffset;
    const char* valueText;
};

class BrokenLevelOffset : public flow_test::FlowWorld, public ::testing::WithParamInterface<BadOffsetCase> {};

TEST_P(BrokenLevelOffset, IsReportedByNameAndCyclesTheWholeList) {
    // LastLevel 7 is past the five layouts, where the offset begins to matter; with 1 to 5 the
    // index is lastLevel - 1 and a wrong offset would go unnoticed.
    StoreLastLevel(7);
    Load(FlowScene(5, GetParam().levelOffset));
    std::vector<std::string> errors;
    // Taken before the first frame, so the report has to come from the load itself.
    for (const test_support::LogLine& line : _log.Take())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.message);
    // Stops the test here when the count is wrong, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GameManager.levelOffset"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(std::string("is ") + GetParam().valueText), std::string::npos) << errors[0];

    Frame();
    // Offset 0: index (7 - 1) mod 5.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Object("Levels/Level" + std::to_string(i)).ActiveSelf(), i == 1) << i;
}

// A negative offset does not load at all (scene_ranges_test.cpp); one past the list is refused in a
// scene of the game (game_scene_check_test.cpp) and corrected here, where nothing checked it.
INSTANTIATE_TEST_SUITE_P(OutsideTheList, BrokenLevelOffset,
                         ::testing::Values(BadOffsetCase{5, "5"}, BadOffsetCase{40, "40"}));

// A stored LastLevel outside 1..kMaxLastLevel only comes from a damaged or edited save: it is brought
// within range on load with a warning naming it, the level follows from the clamped value, and a win
// from the top stays at the top (no overflow).
struct StoredLevelCase {
    // Becomes the suffix of the test's name, so it must be unique and keep to letters, digits and
    // underscores.
    const char* name;
    std::int32_t stored;
    std::int32_t loaded;
    int index;  // of 3 levels, offset 0
    // LastLevel in the store after one win: loaded + 1, or kMaxLastLevel when it is there already.
    std::int32_t afterWin;
};

class StoredLevel : public flow_test::FlowWorld, public ::testing::WithParamInterface<StoredLevelCase> {};

TEST_P(StoredLevel, IsHeldInRangeAndAWinNeverOverflows) {
    const StoredLevelCase& c = GetParam();
    StoreLastLevel(c.stored);
    Load(FlowScene(3, 0));
    Frame();
    EXPECT_EQ(SaveManager::Instance->GameSaveState.LastLevel(), c.loaded);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Object("Levels/Level" + std::to_string(i)).ActiveSelf(), i == c.index) << i;
    bool warned = false;
    // The warning quotes the stored number, not the clamped one: a stored -3 is named as -3
    // although the value in use is 1.
    for (const test_support::LogLine& line : _log.entries)
        warned = warned || (line.level == engine::LogLevel::Warning &&
                            line.message.find("LastLevel " + std::to_string(c.stored) + " is outside 1..") != std::string::npos);
    // Checked both ways: a clamped value must warn, and a value already in range must not.
    EXPECT_EQ(warned, c.stored != c.loaded) << ::testing::PrintToString(_log.lines.size());

    // Without the start the win would be ignored and the store would keep its old value.
    Manager().StartGame();
    Manager().WonGame();
    EXPECT_EQ(StoredLastLevel(), c.afterWin);
}

// The rows around the top tell clamping from counting: kMaxLastLevel - 1 loads unchanged and a win
// still raises it by one, while kMaxLastLevel and the values above it end at kMaxLastLevel.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredLevel,
    ::testing::Values(StoredLevelCase{"below_one", -3, 1, 0, 2}, StoredLevelCase{"minus_five", -5, 1, 0, 2},
                      StoredLevelCase{"zero", 0, 1, 0, 2},
                      StoredLevelCase{"lowest_integer", std::numeric_limits<std::int32_t>::min(), 1, 0, 2},
                      StoredLevelCase{"highest_integer", std::numeric_limits<std::int32_t>::max(), kMaxLastLevel,
                                      (kMaxLastLevel - 1) % 3, kMaxLastLevel},
                      StoredLevelCase{"above_the_maximum", kMaxLastLevel + 1, kMaxLastLevel, (kMaxLastLevel - 1) % 3,
                                      kMaxLastLevel},
                      StoredLevelCase{"the_maximum", kMaxLastLevel, kMaxLastLevel, (kMaxLastLevel - 1) % 3, kMaxLastLevel},
                      StoredLevelCase{"below_the_maximum", kMaxLastLevel - 1, kMaxLastLevel - 1, (kMaxLastLevel - 2) % 3,
                                      kMaxLastLevel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowWorld, StartGameRunsOnceAndStartsTheRunAnimation) {
    Load(FlowScene(3, 0));
    Frame();
    // Opened after the first frame, so the list below holds just what the two starts cause.
    EventLog events;
    Manager().StartGame();
    Manager().StartGame();
    EXPECT_EQ(Manager().GameState(), GameState::Playing);
    EXPECT_EQ(events.Take({"game_state", "anim_trigger"}),
              (std::vector<std::string>{"game_state Playing", "anim_trigger Player RunAnimIn"}));
}

// One way to end a level: the method to call, the state it leads to, its events in their exact
// order, and how far LastLevel moves.
struct OutcomeCase {
    const char* name;
    void (GameManager::*end)();
    GameState state;
    std::vector<std::string> events;
    int levelAdvance;
};

class Outcome : public flow_test::FlowWorld, public ::testing::WithParamInterface<OutcomeCase> {};

// Calls the same end three times: before the start, while playing, and after the level has ended.
// Only the middle call may change anything.
TEST_P(Outcome, RunsItsSequenceOnceAndOnlyWhilePlaying) {
    const OutcomeCase& c = GetParam();
    StoreLastLevel(4);
    Load(FlowScene(5, 2));
    Frame();
    EventLog events;
    // Limits the comparison to these kinds; other events, such as the player's run animation,
    // would otherwise stand in the expected lists.
    const std::initializer_list<std::string_view> kKinds = {"game_state", "haptic", "ui_trigger"};

    (Manager().*c.end)();  // before the start: ignored
    EXPECT_EQ(Manager().GameState(), GameState::Null);
    EXPECT_TRUE(events.Take(kKinds).empty());
    EXPECT_EQ(StoredLastLevel(), 4);

    Manager().StartGame();
    // Throws away the "game_state Playing" of the start, so the next Take begins with the end's
    // own events.
    events.Take(kKinds);
    (Manager().*c.end)();
    EXPECT_EQ(Manager().GameState(), c.state);
    EXPECT_EQ(events.Take(kKinds), c.events);
    // The new progress is in the store at once, before any frame or reload.
    EXPECT_EQ(StoredLastLevel(), 4 + c.levelAdvance);

    (Manager().*c.end)();  // a level ends once
    // A different outcome must not replace the first one either: after a loss, this win would
    // otherwise raise LastLevel to 5.
    Manager().WonGame();
    // Goes past the outcome methods straight to the state change, which has to hold the same rule.
    Manager().UpdateGameState(GameState::Failed);
    EXPECT_EQ(Manager().GameState(), c.state);
    EXPECT_TRUE(events.Take(kKinds).empty());
    // The value in memory this time; the store was compared above.
    EXPECT_EQ(SaveManager::Instance->GameSaveState.LastLevel(), 4 + c.levelAdvance);
}

INSTANTIATE_TEST_SUITE_P(
    EachEnd, Outcome,
    ::testing::Values(
        OutcomeCase{"Won", &GameManager::WonGame, GameState::Won,
                    {"game_state Won", "haptic Success", "ui_trigger OUT", "ui_trigger WIN", "ui_trigger FillBarEndOut"}, 1},
        OutcomeCase{"Failed", &GameManager::FailedGame, GameState::Failed,
                    {"game_state Failed", "ui_trigger OUT", "ui_trigger LOSE", "haptic Failure"}, 0},
        OutcomeCase{"Draw", &GameManager::DrawGame, GameState::Draw,
                    {"game_state Draw", "haptic Failure", "ui_trigger OUT", "ui_trigger DRAW"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// What a level end changes (the coins and, for a win, the progress) replaces the store file once, and a
// restart finds all of it.
class LevelEndWrite : public flow_test::FlowWorld, public ::testing::WithParamInterface<GameState> {};

TEST_P(LevelEndWrite, ReachesTheFileInOneWrite) {
    const GameState end = GetParam();
    test_support::TempDir dir;
    // The file store has to be in place before the progress is written and the scene loaded, so
    // that both use it.
    engine::SetPreferences(engine::OpenFileStore(dir.Path()));
    StoreLastLevel(2);
    Load(FlowScene(5, 0));
    Frame();
    Manager().StartGame();
    int renames = 0;
    // Set after the start, so only renames caused by the level's end are counted.
    engine::detail::SetBeforeRenameHook([&](const std::filesystem::path&) { return ++renames, true; });
    Manager().UpdateGameState(end);
    // Taken off before the test goes on, because the hook refers to the local counter.
    engine::detail::SetBeforeRenameHook(nullptr);
    EXPECT_EQ(renames, 1);

    std::string error;
    // Opens the directory a second time, so the values come from the file and not from the memory
    // of the store in use.
    auto reread = engine::OpenFileStoreReadOnly(dir.Path(), error);
    ASSERT_TRUE(reread) << error;
    // A record that cannot be decrypted becomes JSON null, on which at() throws, so the test fails
    // instead of comparing a made-up value.
    const auto record = [&](const char* key) {
        return nlohmann::json::parse(Helper::Decrypt(reread->GetString(key)).value_or("null"));
    };
    EXPECT_EQ(record("GameSave").at("LastLevel"), end == GameState::Won ? 3 : 2);
    // Without this, a level that paid nothing would pass the next comparison as 0 against 0.
    EXPECT_GT(SaveManager::Instance->Coins.Total(), 0);
    EXPECT_EQ(record("CoinSave").at("Earned"), SaveManager::Instance->Coins.Total());
}

INSTANTIATE_TEST_SUITE_P(WonAndFailed, LevelEndWrite, ::testing::Values(GameState::Won, GameState::Failed),
                         [](const auto& info) { return info.param == GameState::Won ? "Won" : "Failed"; });

TEST_F(FlowWorld, AnEndStateThatIsNoOutcomeOnlyChangesTheState) {
    Load(FlowScene(3, 0));
    Frame();
    Manager().StartGame();
    EventLog events;
    Manager().UpdateGameState(GameState::Null);
    EXPECT_EQ(Manager().GameState(), GameState::Null);
    EXPECT_EQ(events.Take({"game_state", "haptic", "ui_trigger"}), std::vector<std::string>{"game_state Null"});
    // The state is Null again, as before the first start, but that does not permit a second one.
    Manager().StartGame();  // started once already
    EXPECT_EQ(Manager().GameState(), GameState::Null);
}

TEST_F(FlowWorld, OnlyTheFirstManagerRegistersAndTheSecondStays) {
    Load(FlowScene(2, 0));
    // This load adds to the world and does not replace the first scene, so both managers exist at
    // once.
    Load(R"({"objects": [{"name": "Game2", "components": [{"type": "GameManager"}]}]})");
    Frame();
    EXPECT_EQ(GameManager::Instance.Get(), Object("Game").GetComponent<GameManager>());
    EXPECT_NE(_world.Find("Game2"), nullptr);
}

TEST_F(FlowWorld, WinThenNextShowsTheFollowingLevelAfterTheReload) {
    StoreLastLevel(5);
    // Gives the world a scene builder that the reload can call again.
    LoadAsSceneOne(FlowScene(5, 2));
    Frame();
    EXPECT_TRUE(Object("Levels/Level4").ActiveSelf());
    Manager().StartGame();
    Manager().WonGame();
    // Kept to show that the reload really destroys the old manager: the reference has to be empty
    // afterwards.
    engine::Ref<GameManager> before = GameManager::Instance;

    Object("Canvas/Next").GetComponent<engine::Button>()->Click();
    Frame();  // the reload happens at the end of this frame
    Frame();  // the new manager picks its level

    // The first load and one reload, both of index 1; a 0 here would mean the Next button went to
    // the menu.
    EXPECT_EQ(_builtScenes, (std::vector<int>{1, 1}));
    EXPECT_FALSE(before);
    EXPECT_EQ(Manager().GameState(), GameState::Null);
    // LastLevel 6 cycles back to index 2.
    EXPECT_TRUE(Object("Levels/Level2").ActiveSelf());
    EXPECT_FALSE(Object("Levels/Level4").ActiveSelf());
}

TEST_F(FlowWorld, RestartLevelLoadsBuildIndexZero) {
    // Index 0 has no content in this builder, so after the restart just the build order and the
    // active index are checked.
    LoadAsSceneOne(FlowScene(2, 0));
    Frame();
    Manager().RestartLevel();
    Frame();
    EXPECT_EQ(_builtScenes, (std::vector<int>{1, 0}));
    EXPECT_EQ(_world.ActiveScene().buildIndex, 0);
}

}  // namespace
