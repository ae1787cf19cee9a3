// The kept best runs on a real file store: a better win replaces a level's run and a worse one does
// not; the record survives a restart; a damaged record is kept aside and the runs start afresh; the
// runs give way rather than push the store past what it can save; and the replay store hands the
// replay's level to the game while the player's own store stays as it was.
#include <string>

#include <gtest/gtest.h>

#include "engine/replay/replays.h"
#include "engine/store/preferences_store.h"
#include "game/replay/replay_save.h"
#include "game/replay/replay_store.h"
#include "game/save/helper.h"
#include "game/save/save_states.h"
#include "tests/support/temp_dir.h"

namespace {

std::string RunText(int frames, std::uint64_t build = engine::BuildStamp()) {
    engine::Replay replay;
    replay.build = build;
    replay.frames.resize(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) replay.frames[static_cast<std::size_t>(i)].input.pointerPosition = {static_cast<float>(i % 300), 5};
    return engine::ReplayText(replay);
}

std::unique_ptr<engine::PreferencesStore> Open(const test_support::TempDir& dir) {
    std::string error;
    std::unique_ptr<engine::PreferencesStore> store = engine::OpenFileStore(dir.Path(), error);
    EXPECT_TRUE(store) << error;
    return store;
}

TEST(ReplaySave, KeepsEachLevelsBestWinAcrossARestart) {
    const test_support::TempDir dir;
    {
        auto store = Open(dir);
        ReplaySave save;
        save.Load(*store);
        EXPECT_TRUE(save.Offer(3, 20, RunText(10), *store));
        EXPECT_FALSE(save.Offer(3, 20, RunText(11), *store)) << "a tie replaced the kept run";
        EXPECT_FALSE(save.Offer(3, 12, RunText(12), *store));
        EXPECT_TRUE(save.Offer(3, 31, RunText(13), *store));
        EXPECT_TRUE(save.Offer(4, 5, RunText(14), *store));
    }
    auto store = Open(dir);
    ReplaySave save;
    save.Load(*store);
    ASSERT_NE(save.Best(3), nullptr);
    EXPECT_EQ(save.Best(3)->score, 31);
    EXPECT_EQ(save.Best(3)->replay, RunText(13));
    ASSERT_NE(save.Best(4), nullptr);
    EXPECT_EQ(save.Best(5), nullptr);
    // A run this build cannot play gives way to any new win.
    EXPECT_TRUE(save.Offer(4, 100, RunText(15, engine::BuildStamp() + 1), *store));
    EXPECT_FALSE(PlayableHere(save.Best(4)->replay));
    EXPECT_TRUE(save.Offer(4, 1, RunText(16), *store));
}

TEST(ReplaySave, KeepsOnlyTheMostRecentlyBetteredLevels) {
    const test_support::TempDir dir;
    auto store = Open(dir);
    ReplaySave save;
    for (int level = 1; level <= static_cast<int>(ReplaySave::kMaxRuns) + 5; ++level) save.Offer(level, level, RunText(5), *store);
    EXPECT_EQ(save.Runs().size(), ReplaySave::kMaxRuns);
    EXPECT_EQ(save.Best(5), nullptr);
    EXPECT_NE(save.Best(6), nullptr);
    EXPECT_FALSE(save.Offer(99, 1, std::string(ReplaySave::kMaxReplayText + 1, 'x'), *store));
}

TEST(ReplaySave, RunsGiveWayRatherThanFillTheStorePastItsCap) {
    const test_support::TempDir dir;
    auto store = Open(dir);
    ReplaySave save;
    ASSERT_TRUE(save.Offer(1, 1, RunText(3000), *store));
    // Other entries fill the store to within a run's size of its cap.
    const std::size_t run = store->GetString(ReplaySave::kKey).size();
    const std::size_t filler = (4u << 20) - 64 * 1024 - run - 200;
    store->SetString("Filler", std::string(filler, 'f'));
    ASSERT_TRUE(store->Save());
    EXPECT_TRUE(save.Offer(2, 1, RunText(3000), *store)) << "the oldest run should have given way";
    EXPECT_EQ(save.Best(1), nullptr);
    EXPECT_NE(save.Best(2), nullptr);
    store->SetString("Filler", std::string(filler + run, 'f'));
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(save.Offer(3, 1, RunText(3000), *store));
    EXPECT_NE(save.Best(2), nullptr) << "a run that did not fit cost the one kept";
    EXPECT_TRUE(store->Save()) << store->SaveError();
}

TEST(ReplaySave, ADamagedRecordIsKeptAsideAndTheRunsStartAfresh) {
    const struct {
        const char* what;
        std::string stored;
    } cases[] = {
        {"no cipher text", "not base64 at all!"},
        {"no record", *Helper::Encrypt("[1,2,3]")},
        {"a list that is no list", *Helper::Encrypt(R"({"Runs":7})")},
    };
    for (const auto& c : cases) {
        const test_support::TempDir dir;
        auto store = Open(dir);
        store->SetString(ReplaySave::kKey, c.stored);
        ReplaySave save;
        save.Load(*store);
        EXPECT_TRUE(save.Runs().empty()) << c.what;
        EXPECT_FALSE(store->HasKey(ReplaySave::kKey)) << c.what;
        std::string aside = ReplaySave::kKey;
        aside.append(".unreadable");
        EXPECT_EQ(store->GetString(aside), c.stored) << c.what;
    }
    // Entries that make no sense are left out; the sound ones stay.
    const test_support::TempDir dir;
    auto store = Open(dir);
    std::string json = R"({"Runs":[{"Level":-4,"Score":1,"Replay":")";
    json.append(RunText(2));
    json.append(R"("},{"Level":2,"Score":"x"},{"Level":3,"Score":9,"Replay":"0.5 down 1 1"},{"Level":5,"Score":8,"Replay":")");
    json.append(RunText(2));
    json.append(R"("}]})");
    store->SetString(ReplaySave::kKey, *Helper::Encrypt(json));
    ReplaySave save;
    save.Load(*store);
    ASSERT_EQ(save.Runs().size(), 1u);
    EXPECT_EQ(save.Runs()[0].level, 5);
}

TEST(ReplayStore, PlaysTheReplaysLevelOnACopyOfThePlayersStore) {
    const test_support::TempDir dir;
    auto player = Open(dir);
    GameSaveState progress;
    player->SetString("GameSave", *Helper::Encrypt(R"({"LastLevel":9,"PlayerLevel":4,"CurrentPowerLevel":2})"));
    player->SetString("SettingsSave", *Helper::Encrypt(R"({"IsSoundOn":false,"IsVibrationOn":true})"));
    ASSERT_TRUE(player->Save());
    const std::string fileBefore = test_support::ReadAll(dir.Path() / "preferences.json");

    engine::Replay replay;
    replay.level = 6;
    std::unique_ptr<engine::PreferencesStore> store = ReplayStoreFor(replay, *player);
    const std::optional<std::string> game = Helper::Decrypt(store->GetString("GameSave"));
    ASSERT_TRUE(game);
    EXPECT_EQ(*game, R"({"LastLevel":6,"PlayerLevel":4,"CurrentPowerLevel":2})");
    EXPECT_EQ(store->GetString("SettingsSave"), player->GetString("SettingsSave"));
    store->SetString("GameSave", "changed");
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(test_support::ReadAll(dir.Path() / "preferences.json"), fileBefore);

    // A player with no progress yet: the record is made for the replay.
    const test_support::TempDir empty;
    auto fresh = Open(empty);
    const std::optional<std::string> made = Helper::Decrypt(ReplayStoreFor(replay, *fresh)->GetString("GameSave"));
    ASSERT_TRUE(made);
    EXPECT_NE(made->find("\"LastLevel\":6"), std::string::npos);
}

}  // namespace
