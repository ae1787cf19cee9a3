// Records the store still holds somewhere, under a wrong, repeated or swapped key, or written by
// another program while the game ran: each comes back, nothing is silently replaced, and what went
// wrong is said once, not on every start.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "save_test_support.h"

namespace {

using save_test::kDefaultGame;
using save_test::kDefaultSettings;
using save_test::WriteAll;

const std::string kProgress = R"({"LastLevel":50,"PlayerLevel":1,"CurrentPowerLevel":1})";
const std::string kQuiet = R"({"IsSoundOn":false,"IsVibrationOn":true})";

class SaveRecovery : public save_test::SaveFixture {
protected:
    // Writes the store file by hand, as a person or another program might have left it.
    void SeedFile(const std::string& bytes) {
        engine::SetPreferences(nullptr);
        WriteAll(_dir.Path() / "preferences.json", bytes);
        engine::SetPreferences(engine::OpenFileStore(_dir.Path()));
    }
    // A second start on the same folder, with a manager of its own; the lines it logged.
    std::vector<std::string> Restart() {
        engine::SetPreferences(engine::OpenFileStore(_dir.Path()));
        test_support::LogCapture log;
        engine::World world;
        world.CreateGameObject("Managers").AddComponent<SaveManager>();
        return log.lines;
    }
};

struct FoundElsewhereCase {
    const char* name;
    // The store file's entries, as raw JSON member text; the records are encrypted by the test.
    std::function<std::string(const std::function<std::string(const std::string&)>& enc)> file;
    std::string game;      // GameSave as restored
    std::string settings;  // SettingsSave as restored
    std::vector<const char*> said;  // a part of each line logged at the first start, in order
};

class FoundElsewhere : public SaveRecovery, public ::testing::WithParamInterface<FoundElsewhereCase> {};

TEST_P(FoundElsewhere, IsRestoredSaidOnceAndNothingIsLost) {
    const auto enc = [](const std::string& json) { return Helper::Encrypt(json).value(); };
    const std::string bytes = GetParam().file(enc);
    SeedFile(bytes);
    const std::size_t copiesBefore = _log.lines.size();  // the store's own word on the file, if any
    CreateManager();

    EXPECT_EQ(StoredJson("GameSave"), GetParam().game);
    EXPECT_EQ(StoredJson("SettingsSave"), GetParam().settings);
    std::vector<std::string> said(_log.lines.begin() + static_cast<std::ptrdiff_t>(copiesBefore), _log.lines.end());
    ASSERT_EQ(said.size(), GetParam().said.size()) << ::testing::PrintToString(_log.lines);
    for (std::size_t i = 0; i < said.size(); ++i) EXPECT_NE(said[i].find(GetParam().said[i]), std::string::npos) << said[i];
    EXPECT_TRUE(Restart().empty()) << "said once";
    EXPECT_EQ(StoredJson("GameSave"), GetParam().game);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoundElsewhere,
    ::testing::Values(
        // Each record's text under the other's key: each reads as no record of its own kind.
        FoundElsewhereCase{"records_swapped",
                           [](const auto& enc) {
                               return "{\"GameSave\": \"" + enc(kQuiet) + "\", \"SettingsSave\": \"" + enc(kProgress) + "\"}";
                           },
                           kProgress, kQuiet,
                           {"\"GameSave\" could not be read (it holds none of the record's members",
                            "\"SettingsSave\" could not be read (it holds none of the record's members"}},
        // A garbage value after a good one under the same key: the good one is not lost.
        FoundElsewhereCase{"garbage_repeat_after_a_good_record",
                           [](const auto& enc) {
                               return "{\"GameSave\": \"" + enc(kProgress) + "\", \"GameSave\": \"AAAAAAAAAAAAAAAAAAAAAA==\"}";
                           },
                           kProgress, kDefaultSettings,
                           {"\"GameSave\" could not be read (padding check failed (wrong pass phrase or damaged text)); its record is "
                            "restored from key \"GameSave.duplicate\""}},
        // One flipped bit in the key's name.
        FoundElsewhereCase{"misspelt_key",
                           [](const auto& enc) { return "{\"FameSave\": \"" + enc(kProgress) + "\"}"; }, kProgress,
                           kDefaultSettings, {"\"GameSave\" is missing; its record is restored from key \"FameSave\""}},
        // Nothing under any key reads as the progress: the stranger key is named and kept.
        FoundElsewhereCase{"missing_beside_an_unknown_key", [](const auto&) { return "{\"FameSave\": \"x\"}"; },
                           kDefaultGame, kDefaultSettings,
                           {"entries \"GameSave\", \"SettingsSave\", \"StoreSave\", \"DataSave\" are missing while the store holds "
                            "keys the game does not know (\"FameSave\")"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveRecovery, RecordsWithNoneOfTheirMembersAreKeptAside) {
    const std::string settingsInGameSave = Helper::Encrypt(kQuiet).value();
    Seed({{"GameSave", Helper::Encrypt(R"({"Unknown":3})").value()}, {"SettingsSave", settingsInGameSave}});
    CreateManager();
    EXPECT_EQ(StoredJson("GameSave"), kDefaultGame);
    EXPECT_EQ(OnDisk()->GetString("GameSave.unreadable"), Helper::Encrypt(R"({"Unknown":3})").value());
    EXPECT_EQ(StoredJson("SettingsSave"), kQuiet);
    ASSERT_EQ(_log.lines.size(), 1u) << ::testing::PrintToString(_log.lines);
    EXPECT_NE(_log.lines[0].find("none of the record's members"), std::string::npos);
}

// A stored progress past the 32-bit range is far on, not a fresh start.
TEST_F(SaveRecovery, LastLevelBeyondAnyIntegerClampsLikeTheOthers) {
    for (const auto& [stored, level] : std::vector<std::pair<const char*, std::int32_t>>{
             {"2147483647", kMaxLastLevel}, {"2147483648", kMaxLastLevel}, {"99999999999", kMaxLastLevel},
             {"-2147483649", 1}}) {
        SCOPED_TRACE(stored);
        Seed({{"GameSave", Helper::Encrypt(std::string(R"({"LastLevel":)") + stored + "}").value()}});
        engine::World world;
        SaveManager& manager = world.CreateGameObject("Managers").AddComponent<SaveManager>();
        EXPECT_EQ(manager.GameSaveState.LastLevel(), level);
        EXPECT_FALSE(OnDisk()->HasKey("GameSave.unreadable"));
    }
}

// The bests are written only when one changes; one that cannot be read must still be said only once.
TEST_F(SaveRecovery, UnreadableBestScoresAreSaidOnceAndKeptAside) {
    Seed({{"GameSave", Helper::Encrypt(kProgress).value()}, {"ScoreSave", "not a record"}});
    CreateManager();
    ASSERT_EQ(_log.lines.size(), 1u) << ::testing::PrintToString(_log.lines);
    EXPECT_NE(_log.lines[0].find("\"ScoreSave\" could not be read"), std::string::npos) << _log.lines[0];
    EXPECT_EQ(OnDisk()->GetString("ScoreSave.unreadable"), "not a record");
    EXPECT_EQ(StoredJson("ScoreSave"), R"({"Scores":[]})");
    EXPECT_TRUE(Restart().empty()) << "said once";
    EXPECT_EQ(StoredJson("GameSave"), kProgress);
}

// Another program writes the store while the game runs (a backup copied back in place, a second
// device's copy). The game's next save reads it first: progress, purchases, flags and bests never go
// down; the settings the player has now stand.
TEST_F(SaveRecovery, StoreWrittenByAnotherProgramIsMergedBeforeTheNextSave) {
    SaveManager& manager = CreateManager();
    manager.GameSaveState.LastLevel(5000);
    manager.StoreItemState.AddBuy(3, 2);
    manager.SettingsState.IsSoundOn(false);
    manager.BestScores.Offer(0, 70);

    // The backup: older progress, another purchase, a flag set, sound on, one best higher and one new.
    {
        auto other = engine::OpenMemoryStore();
        std::string file = "{\n";
        const std::vector<std::pair<std::string, std::string>> backup = {
            {"DataSave", R"({"EventSent":false,"IsAdRemoved":true,"IsConsentGiven":false,"ShownReviewUs":false})"},
            {"GameSave", R"({"LastLevel":350,"PlayerLevel":4,"CurrentPowerLevel":1})"},
            {"ScoreSave", R"({"Scores":[{"Level":0,"Score":90},{"Level":2,"Score":10}]})"},
            {"SettingsSave", R"({"IsSoundOn":true,"IsVibrationOn":false})"},
            {"StoreSave", R"({"Items":[{"Item1":3,"Item2":1},{"Item1":8,"Item2":1}]})"}};
        for (std::size_t i = 0; i < backup.size(); ++i)
            file += "  \"" + backup[i].first + "\": \"" + Helper::Encrypt(backup[i].second).value() + "\"" +
                    (i + 1 < backup.size() ? ",\n" : "\n");
        file += "}\n";
        WriteAll(_dir.Path() / "preferences.json", file);  // in place: the same file, new bytes
    }

    manager.DataSaveState.ShownReviewUs(true);
    EXPECT_EQ(StoredJson("GameSave"), R"({"LastLevel":5000,"PlayerLevel":4,"CurrentPowerLevel":1})");
    EXPECT_EQ(StoredJson("StoreSave"), R"({"Items":[{"Item1":3,"Item2":2},{"Item1":8,"Item2":1}]})");
    EXPECT_EQ(StoredJson("DataSave"), R"({"EventSent":false,"IsAdRemoved":true,"IsConsentGiven":false,"ShownReviewUs":true})");
    EXPECT_EQ(StoredJson("SettingsSave"), R"({"IsSoundOn":false,"IsVibrationOn":true})");
    EXPECT_EQ(StoredJson("ScoreSave"), R"({"Scores":[{"Level":0,"Score":90,"Stars":0},{"Level":2,"Score":10,"Stars":0}]})");
    EXPECT_EQ(manager.GameSaveState.LastLevel(), 5000);
    EXPECT_EQ(manager.BestScores.BestScore(0), 90) << "the records in memory hold the merge too";
}

}  // namespace
