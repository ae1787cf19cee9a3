/*
 * Follows the save records from the store into a SaveManager and back, through first launch,
 * restoring, damage, foreign pass phrases, setters, resets and scene changes. Most tests seed the
 * store first, then create a manager, because loading happens at creation, and finally read the
 * stored JSON back to see what was written. The manager saves through the shared
 * engine::Preferences(), and a record's setter reaches it through SaveManager::Instance, so both
 * are state that tests have to set up in the right order. StoreItemState.AddBuy changes memory
 * without saving, which lets several tests prove that some other event caused a save.
 */
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "game/save/save_cipher.h"
#include "game/save/save_components.h"
#include "save_test_support.h"

namespace {

using save_test::kDefaultData;
using save_test::kDefaultGame;
using save_test::kDefaultSettings;
using save_test::kDefaultStore;
using save_test::kKeys;

class SaveManagerTest : public save_test::SaveFixture {
protected:
    // Returns the JSON in kKeys order: game, settings, store, data. Lists compared with it,
    // _defaults included, must keep that order.
    std::vector<std::string> StoredRecords() const {
        std::vector<std::string> records;
        for (const char* key : kKeys) records.push_back(StoredJson(key));
        return records;
    }
    const std::vector<std::string> _defaults = {kDefaultGame, kDefaultSettings, kDefaultStore, kDefaultData};
};

TEST_F(SaveManagerTest, FirstLaunchWritesFourKeysWithDefaults) {
    std::vector<std::string> flushed;
    // Set before the manager exists, because creation itself performs the flush that is being
    // recorded.
    engine::Preferences().SetFlushListener([&](std::string_view key) { flushed.emplace_back(key); });
    SaveManager& manager = CreateManager();

    EXPECT_EQ(SaveManager::Instance.Get(), &manager);
    EXPECT_EQ(manager.GameSaveState.LastLevel(), 1);
    EXPECT_EQ(manager.GameSaveState.PlayerLevel(), 1);
    EXPECT_EQ(manager.GameSaveState.CurrentPowerLevel(), 1);
    EXPECT_TRUE(manager.SettingsState.IsSoundOn());
    EXPECT_TRUE(manager.SettingsState.IsVibrationOn());
    EXPECT_TRUE(manager.StoreItemState.Items().empty());
    EXPECT_FALSE(manager.DataSaveState.EventSent() || manager.DataSaveState.IsAdRemoved() ||
                 manager.DataSaveState.IsConsentGiven() || manager.DataSaveState.ShownReviewUs());
    // One flush, at creation, holding all four keys; and they are on disk.
    EXPECT_EQ(flushed, (std::vector<std::string>{"DataSave", "GameSave", "SettingsSave", "StoreSave"}));
    // This list is in kKeys order, whereas the flush above reported the keys alphabetically, so
    // the two expected sequences differ.
    EXPECT_EQ(StoredRecords(), _defaults);
    EXPECT_TRUE(_log.lines.empty()) << _log.lines.front();
}

TEST_F(SaveManagerTest, OnlyGameSaveStoredRestoresItAndWritesTheRest) {
    // All three values differ from the default of 1, so a record that was replaced by defaults, or
    // only partly restored, would show.
    const std::string progress = R"({"LastLevel":5,"PlayerLevel":2,"CurrentPowerLevel":3})";
    Seed({{"GameSave", Encrypted(progress)}});
    SaveManager& manager = CreateManager();

    EXPECT_EQ(manager.GameSaveState.LastLevel(), 5);
    EXPECT_EQ(manager.GameSaveState.PlayerLevel(), 2);
    EXPECT_EQ(manager.GameSaveState.CurrentPowerLevel(), 3);
    EXPECT_EQ(StoredRecords(), (std::vector<std::string>{progress, kDefaultSettings, kDefaultStore, kDefaultData}));
}

TEST_F(SaveManagerTest, FullStoreIsKeptAsItWas) {
    // Every record differs from its defaults somewhere, so the comparison after loading would
    // catch any of them being reset.
    const std::vector<std::string> records = {
        R"({"LastLevel":12,"PlayerLevel":4,"CurrentPowerLevel":7})", R"({"IsSoundOn":false,"IsVibrationOn":true})",
        R"({"Items":[{"Item1":3,"Item2":1},{"Item1":1,"Item2":4}]})",
        R"({"EventSent":true,"IsAdRemoved":false,"IsConsentGiven":true,"ShownReviewUs":false})"};
    Seed({{"GameSave", Encrypted(records[0])},
          {"SettingsSave", Encrypted(records[1])},
          {"StoreSave", Encrypted(records[2])},
          {"DataSave", Encrypted(records[3])},
          {"OtherGameKey", "kept"}});
    SaveManager& manager = CreateManager();
    EXPECT_EQ(StoredRecords(), records);
    EXPECT_EQ(OnDisk()->GetString("OtherGameKey"), "kept");
    // Item1 is the id and Item2 the count, so the pair 1 and 4 gives 4 for id 1.
    EXPECT_EQ(manager.StoreItemState.GetBuyTimes(1), 4);
}

struct DamagedCase {
    const char* name;
    // Indexes both kKeys and _defaults, so one number picks the key to damage and the record
    // expected in its place.
    std::size_t keyIndex;
    // A function rather than a string, so the encryption runs inside the test body and not while
    // the cases are being registered during static initialization.
    std::function<std::string()> text;
    const char* reasonPart;
};

class DamagedEntry : public SaveManagerTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedEntry, StartsFromDefaultsKeepsTheTextAndPlaysOn) {
    const DamagedCase& c = GetParam();
    const std::string key = kKeys[c.keyIndex];
    const std::string damaged = c.text();
    const std::string otherProgress = R"({"LastLevel":3,"PlayerLevel":1,"CurrentPowerLevel":1})";
    std::vector<std::pair<std::string, std::string>> seed = {{key, damaged}};
    // A readable GameSave goes in beside the damaged record to show that one bad entry does not
    // spoil the others. It is left out when GameSave is itself the damaged key, which would
    // otherwise be seeded twice.
    if (key != "GameSave") seed.emplace_back("GameSave", Encrypted(otherProgress));
    Seed(seed);

    SaveManager& manager = CreateManager();

    auto disk = OnDisk();
    // The damaged text is moved aside unchanged under the key plus .unreadable, and the key itself
    // then holds the defaults.
    EXPECT_EQ(disk->GetString(key + ".unreadable"), damaged);
    EXPECT_EQ(StoredJson(key), _defaults[c.keyIndex]);
    if (key != "GameSave") {
        EXPECT_EQ(StoredJson("GameSave"), otherProgress) << "the readable records are restored";
    }
    // Exactly one line, even though creation both loads and saves. This has to be an ASSERT
    // because the next line indexes the list.
    ASSERT_EQ(_log.lines.size(), 1u);
    const std::string& line = _log.lines[0];
    EXPECT_EQ(line.rfind("error: ", 0), 0u) << line;
    EXPECT_NE(line.find("\"" + key + "\""), std::string::npos) << line;
    EXPECT_NE(line.find(c.reasonPart), std::string::npos) << line;
    // Searching for an empty string succeeds at position 0, so the GameSave_empty case would fail
    // the check below without this condition.
    if (!damaged.empty()) {
        EXPECT_EQ(line.find(damaged), std::string::npos) << "the log never holds the text";
    }

    // The game plays on: the records work and save as usual.
    manager.GameSaveState.LastLevel(9);
    // The setter alone has to bring 9 to the disk. The check after it shows that such a later save
    // leaves the text kept aside untouched.
    EXPECT_EQ(Helper::Deserialize<GameSaveState>(StoredJson("GameSave"))->LastLevel(), 9);
    EXPECT_EQ(OnDisk()->GetString(key + ".unreadable"), damaged);
}

// The cases fail at successive stages: Base64, block length, padding, JSON type, member type. An
// empty text passes as Base64 but its length 0 is not a positive multiple of 8, and an encrypted
// null decrypts and parses well yet is no record.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedEntry,
    ::testing::Values(
        DamagedCase{"GameSave_not_base64", 0, [] { return std::string("{\"LastLevel\":4}"); }, "not valid Base64"},
        DamagedCase{"SettingsSave_other_pass_phrase", 1,
                    [] { return EncryptSaveText(kDefaultSettings, "not the game's pass phrase").value(); }, "padding"},
        DamagedCase{"StoreSave_not_an_object", 2, [] { return Helper::Encrypt("[1,2]").value(); }, "not a JSON object"},
        DamagedCase{"DataSave_wrong_type", 3, [] { return Helper::Encrypt(R"({"EventSent":"yes"})").value(); },
                    "\"EventSent\" is not a boolean"},
        DamagedCase{"GameSave_empty", 0, [] { return std::string(); }, "multiple of 8"},
        DamagedCase{"GameSave_null", 0, [] { return Helper::Encrypt("null").value(); }, "null"}),
    [](const auto& info) { return std::string(info.param.name); });

// Records saved under another pass phrase (HOOPSTACK_SAVE_PASSPHRASE set to something else, or the other
// way round) are left exactly as they are: the run plays from memory, says so once without the pass
// phrase, and every save of the run fails with that reason so the program can tell.
struct OtherPassPhraseCase {
    const char* name;
    std::vector<std::size_t> keys;  // the records stored, all under another pass phrase
};

class OtherPassPhrase : public SaveManagerTest, public ::testing::WithParamInterface<OtherPassPhraseCase> {};

TEST_P(OtherPassPhrase, RecordsAreNeverOverwrittenAndTheRunPlaysFromMemory) {
    const std::vector<std::string> records = {
        R"({"LastLevel":3,"PlayerLevel":1,"CurrentPowerLevel":1})", R"({"IsSoundOn":false,"IsVibrationOn":true})",
        R"({"Items":[{"Item1":7,"Item2":2}]})",
        R"({"EventSent":true,"IsAdRemoved":false,"IsConsentGiven":true,"ShownReviewUs":false})"};
    const std::string otherPhrase = "another pass phrase";
    std::vector<std::pair<std::string, std::string>> seed;
    for (std::size_t i : GetParam().keys) seed.emplace_back(kKeys[i], EncryptSaveText(records[i], otherPhrase).value());
    Seed(seed);
    // The raw bytes of the file are compared later, so even a rewrite with the same records in
    // another layout would count as a change.
    const std::string before = save_test::ReadAll(_dir.Path() / "preferences.json");

    SaveManager& manager = CreateManager();
    EXPECT_EQ(manager.GameSaveState.LastLevel(), 1);
    // Two setters and the quit each ask for a save. None of them may reach the file, although
    // memory takes the new values.
    manager.GameSaveState.LastLevel(2);
    manager.SettingsState.IsSoundOn(false);
    _world.ApplicationQuit();

    EXPECT_EQ(save_test::ReadAll(_dir.Path() / "preferences.json"), before);
    // Unlike a damaged text, a record under another pass phrase is not copied aside either, since
    // its original stays where it is.
    EXPECT_FALSE(OnDisk()->HasKey("GameSave.unreadable"));
    EXPECT_NE(engine::Preferences().SaveError().find("kept in memory only"), std::string::npos)
        << engine::Preferences().SaveError();
    // One line for the whole run, however many records are affected and however many saves fail
    // after it.
    ASSERT_EQ(_log.lines.size(), 1u) << ::testing::PrintToString(_log.lines);
    // With several records affected, the line has to name at least the first one listed:
    // SettingsSave in the settings_and_flags case.
    EXPECT_TRUE(_log.Contains("error", "\"" + std::string(kKeys[GetParam().keys[0]]) + "\""));
    EXPECT_TRUE(_log.Contains("error", "cannot be read with this build's pass phrase; this run plays from memory"));
    EXPECT_EQ(_log.lines[0].find(ResolveSavePassphrase()), std::string::npos);

    // The run with the pass phrase they were saved under reads them all.
    const std::string stored = save_test::ReadAll(_dir.Path() / "preferences.json");
    // Reads the file as plain JSON and decrypts with the other phrase directly, so the check does
    // not depend on a manager or on the pass phrase in use.
    const nlohmann::json json = nlohmann::json::parse(stored);
    for (std::size_t i : GetParam().keys)
        EXPECT_EQ(DecryptSaveText(json.at(kKeys[i]).get<std::string>(), otherPhrase, nullptr), records[i]);
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherPassPhrase,
                         ::testing::Values(OtherPassPhraseCase{"all_four", {0, 1, 2, 3}},
                                           OtherPassPhraseCase{"only_progress", {0}},
                                           OtherPassPhraseCase{"settings_and_flags", {1, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The store file holds the four good records and entries the store cannot read: the records load
// (LastLevel 3 stays 3) and the game saves on.
TEST_F(SaveManagerTest, UnreadableStoreEntriesBesideTheRecordsCostNothingOfThem) {
    const std::string progress = R"({"LastLevel":3,"PlayerLevel":1,"CurrentPowerLevel":1})";
    // Two entries are unusable to a store of strings: Count holds a number, and the last key
    // contains the byte ff, which is not valid UTF-8. The file is written by hand because Seed
    // takes only string pairs.
    const std::string file = "{\"DataSave\": \"" + Encrypted(kDefaultData) + "\", \"GameSave\": \"" + Encrypted(progress) +
                             "\", \"SettingsSave\": \"" + Encrypted(kDefaultSettings) + "\", \"StoreSave\": \"" +
                             Encrypted(kDefaultStore) + "\", \"Count\": 5, \"k\xff\": \"x\"}";
    save_test::WriteAll(_dir.Path() / "preferences.json", file);
    // The store is opened again after the file is written, so that the manager loads the new
    // bytes.
    engine::SetPreferences(engine::OpenFileStore(_dir.Path()));
    SaveManager& manager = CreateManager();
    EXPECT_EQ(manager.GameSaveState.LastLevel(), 3);
    EXPECT_EQ(StoredRecords(), (std::vector<std::string>{progress, kDefaultSettings, kDefaultStore, kDefaultData}));
    EXPECT_EQ(engine::Preferences().SaveError(), "");
    manager.GameSaveState.LastLevel(4);
    EXPECT_EQ(StoredJson("GameSave"), R"({"LastLevel":4,"PlayerLevel":1,"CurrentPowerLevel":1})");
}

// The result stays between 2 and kMaxLastLevel. Anything below 1 counts as level 1, so -5 gives 2,
// and the largest 32-bit value gives the maximum instead of overflowing when one is added.
TEST(NextLevel, CountsUpAndStaysWithinRange) {
    EXPECT_EQ(NextLevel(1), 2);
    EXPECT_EQ(NextLevel(41), 42);
    EXPECT_EQ(NextLevel(kMaxLastLevel - 1), kMaxLastLevel);
    EXPECT_EQ(NextLevel(kMaxLastLevel), kMaxLastLevel);
    EXPECT_EQ(NextLevel(std::numeric_limits<std::int32_t>::max()), kMaxLastLevel);
    EXPECT_EQ(NextLevel(0), 2);
    EXPECT_EQ(NextLevel(-5), 2);
    EXPECT_EQ(NextLevel(std::numeric_limits<std::int32_t>::min()), 2);
}

TEST_F(SaveManagerTest, NewUnreadableTextDoesNotReplaceAnEarlierOne) {
    // The plain .unreadable key is already taken, so the new text has to go under the next free
    // name, ending in .2. Overwriting would lose the earlier text for good.
    Seed({{"GameSave", "broken-two"}, {"GameSave.unreadable", "broken-one"}});
    CreateManager();
    auto disk = OnDisk();
    EXPECT_EQ(disk->GetString("GameSave.unreadable"), "broken-one");
    EXPECT_EQ(disk->GetString("GameSave.unreadable.2"), "broken-two");
    EXPECT_TRUE(_log.Contains("error", "\"GameSave.unreadable.2\""));
}

TEST_F(SaveManagerTest, AssigningLastLevelWritesAllFourKeysAtOnce) {
    SaveManager& manager = CreateManager();
    std::vector<std::string> flushed;
    int saves = 0;
    // Installed after creation, so the flush that writes the defaults is not counted. The listener
    // runs once per key, and counting DataSave alone turns four calls into one save.
    engine::Preferences().SetFlushListener([&](std::string_view key) {
        if (key == "DataSave") ++saves;  // the first key of each flush
        flushed.emplace_back(key);
    });
    manager.GameSaveState.LastLevel(2);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(flushed, (std::vector<std::string>{"DataSave", "GameSave", "SettingsSave", "StoreSave"}));
    EXPECT_EQ(StoredJson("GameSave"), R"({"LastLevel":2,"PlayerLevel":1,"CurrentPowerLevel":1})");
}

TEST_F(SaveManagerTest, EverySetterSavesAtOnce) {
    SaveManager& m = CreateManager();
    // The cases share one manager and run in order, so each expected text includes the earlier
    // changes: PlayerLevel 4 from the first case is still there in the second. Moving a case means
    // changing the texts after it.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { m.GameSaveState.PlayerLevel(4); }, R"({"LastLevel":1,"PlayerLevel":4,"CurrentPowerLevel":1})"},
        {[&] { m.GameSaveState.CurrentPowerLevel(5); }, R"({"LastLevel":1,"PlayerLevel":4,"CurrentPowerLevel":5})"},
        {[&] { m.SettingsState.IsSoundOn(false); }, R"({"IsSoundOn":false,"IsVibrationOn":true})"},
        {[&] { m.SettingsState.IsVibrationOn(false); }, R"({"IsSoundOn":false,"IsVibrationOn":false})"},
        {[&] { m.StoreItemState.Items({{1, 2}}); }, R"({"Items":[{"Item1":1,"Item2":2}]})"},
        {[&] { m.DataSaveState.EventSent(true); },
         R"({"EventSent":true,"IsAdRemoved":false,"IsConsentGiven":false,"ShownReviewUs":false})"},
        {[&] { m.DataSaveState.IsAdRemoved(true); },
         R"({"EventSent":true,"IsAdRemoved":true,"IsConsentGiven":false,"ShownReviewUs":false})"},
        {[&] { m.DataSaveState.IsConsentGiven(true); },
         R"({"EventSent":true,"IsAdRemoved":true,"IsConsentGiven":true,"ShownReviewUs":false})"},
        {[&] { m.DataSaveState.ShownReviewUs(true); },
         R"({"EventSent":true,"IsAdRemoved":true,"IsConsentGiven":true,"ShownReviewUs":true})"},
    };
    // Runs parallel to cases: entry i names the record that setter i belongs to, so both lists
    // must grow together.
    const char* keyOf[] = {"GameSave", "GameSave", "SettingsSave", "SettingsSave", "StoreSave",
                           "DataSave", "DataSave", "DataSave",     "DataSave"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].first();
        EXPECT_EQ(StoredJson(keyOf[i]), cases[i].second) << i;
    }
}

TEST_F(SaveManagerTest, BuyCountsFollowTheFirstMatchingPair) {
    SaveManager& manager = CreateManager();
    StoreItemState& store = manager.StoreItemState;
    EXPECT_EQ(store.GetBuyTimes(7), 0);
    EXPECT_EQ(store.AddBuy(7, 1), 1);
    EXPECT_EQ(store.AddBuy(4, 5), 5);
    EXPECT_EQ(store.AddBuy(7, 2), 3);
    // The count may go below zero: 5 with -8 added gives -3, and nothing is clamped.
    EXPECT_EQ(store.AddBuy(4, -8), -3);
    // Ids keep the order of their first purchase. The second buy of 7 raised its existing pair
    // from 1 to 3 instead of appending another.
    EXPECT_EQ(store.Items(), (std::vector<StoreItemState::Item>{{7, 3}, {4, -3}}));
    EXPECT_EQ(store.GetBuyTimes(4), -3);
    EXPECT_EQ(store.GetBuyTimes(5), 0);
    // AddBuy alone does not save.
    EXPECT_EQ(StoredJson("StoreSave"), kDefaultStore);

    store.Items({{2, 1}, {2, 6}});  // pairs given wholesale may repeat an id: the first one counts
    EXPECT_EQ(store.GetBuyTimes(2), 1);
    // Only the first pair with id 2 goes from 1 to 2; the later one keeps its 6.
    EXPECT_EQ(store.AddBuy(2, 1), 2);
    EXPECT_EQ(store.Items(), (std::vector<StoreItemState::Item>{{2, 2}, {2, 6}}));
}

TEST_F(SaveManagerTest, ResetSaveClearsTheStoreAndTheNextSaveWritesTheRecordsBack) {
    Seed({{"OtherGameKey", "x"}});
    SaveManager& manager = CreateManager();
    // This purchase is in memory only, so finding it on disk at the end shows that the later save
    // wrote from memory.
    manager.StoreItemState.AddBuy(3, 1);
    manager.ResetSave();
    EXPECT_FALSE(engine::Preferences().HasKey("GameSave"));
    EXPECT_FALSE(engine::Preferences().HasKey("OtherGameKey"));
    EXPECT_EQ(manager.StoreItemState.GetBuyTimes(3), 1) << "memory is left alone";

    // Changing one setting writes all four records again, purchase included. The foreign key stays
    // gone because no record owns it.
    manager.SettingsState.IsSoundOn(false);
    auto disk = OnDisk();
    EXPECT_FALSE(disk->HasKey("OtherGameKey"));
    EXPECT_EQ(StoredRecords(), (std::vector<std::string>{kDefaultGame, R"({"IsSoundOn":false,"IsVibrationOn":true})",
                                                         R"({"Items":[{"Item1":3,"Item2":1}]})", kDefaultData}));
}

TEST(SaveRecords, SettersWithoutALiveManagerWriteNothing) {
    engine::SetPreferences(nullptr);
    {
        engine::World world;
        world.CreateGameObject("M").AddComponent<SaveManager>();
        // Destruction takes effect during the following frame, and a manager saves as it goes.
        // DeleteAll must therefore come after the frame, or the keys checked at the end would be
        // written again.
        engine::Destroy(*world.Find("M"));
        world.Frame(1.0f / 60);
        engine::Preferences().DeleteAll();
        ASSERT_FALSE(SaveManager::Instance);
    }
    // Records built on their own hold their values as usual; with Instance empty, the setters
    // simply have nothing to save through.
    GameSaveState game;
    game.LastLevel(8);
    EXPECT_EQ(game.LastLevel(), 8);
    DataSaveState data;
    data.EventSent(true);
    EXPECT_TRUE(data.EventSent());
    EXPECT_FALSE(engine::Preferences().HasKey("GameSave"));
    EXPECT_FALSE(engine::Preferences().HasKey("DataSave"));
}

// AddBuy changes memory only, so the count reaching the disk shows that a save happened.
struct SavePointCase {
    const char* name;
    // Gets the world and the manager's object, and must cause the save by itself, because the test
    // does nothing more before reading the disk.
    std::function<void(engine::World&, engine::GameObject&)> trigger;
};

class SavePoint : public SaveManagerTest, public ::testing::WithParamInterface<SavePointCase> {};

TEST_P(SavePoint, WritesTheRecords) {
    SaveManager& manager = CreateManager();
    _world.Frame(1.0f / 60);  // Start: subscribes to the scene notifications
    manager.StoreItemState.AddBuy(11, 2);
    // Confirms that the purchase has not been written yet; otherwise the check after the trigger
    // would pass without a save.
    ASSERT_EQ(StoredJson("StoreSave"), kDefaultStore);
    GetParam().trigger(_world, manager.GetGameObject());
    EXPECT_EQ(StoredJson("StoreSave"), R"({"Items":[{"Item1":11,"Item2":2}]})");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavePoint,
    ::testing::Values(
        SavePointCase{"disable_component", [](engine::World&, engine::GameObject& o) {
                          o.GetComponent<SaveManager>()->Enabled(false);
                      }},
        SavePointCase{"deactivate_object", [](engine::World&, engine::GameObject& o) { o.SetActive(false); }},
        SavePointCase{"destroy", [](engine::World& w, engine::GameObject& o) {
                          // Removes the component but keeps its object. The frame is needed
                          // because the removal is carried out there.
                          w.Destroy(*o.GetComponent<SaveManager>());
                          w.Frame(1.0f / 60);
                      }},
        SavePointCase{"application_quit", [](engine::World& w, engine::GameObject&) { w.ApplicationQuit(); }},
        SavePointCase{"active_scene_changed",
                      [](engine::World& w, engine::GameObject&) {
                          // Old and new scene are the same here, as on a reload, and the save is
                          // still expected.
                          w.activeSceneChanged.Invoke(engine::Scene{0, "Game"}, engine::Scene{0, "Game"});
                      }},
        SavePointCase{"scene_unloaded",
                      [](engine::World& w, engine::GameObject&) { w.sceneUnloaded.Invoke(engine::Scene{0, "Game"}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveManagerTest, QuitSavesFromTheQuitCallbackBeforeTeardown) {
    SaveManager& manager = CreateManager();
    _world.Frame(1.0f / 60);
    manager.StoreItemState.AddBuy(1, 1);
    // Calls the callback directly, so the save cannot come from the component being disabled or
    // destroyed afterwards.
    manager.OnApplicationQuit();
    EXPECT_EQ(StoredJson("StoreSave"), R"({"Items":[{"Item1":1,"Item2":1}]})");
}

TEST_F(SaveManagerTest, DestroyedManagerLeavesTheSceneNotifications) {
    CreateManager();
    _world.Frame(1.0f / 60);
    // The subscriptions are made in Start, which the frame above ran. A listener left behind after
    // destruction would be called on a manager that no longer exists.
    EXPECT_EQ(_world.activeSceneChanged.Count(), 1u);
    EXPECT_EQ(_world.sceneUnloaded.Count(), 1u);
    engine::Destroy(*_world.Find("Managers"));
    _world.Frame(1.0f / 60);
    EXPECT_TRUE(_world.activeSceneChanged.Empty());
    EXPECT_TRUE(_world.sceneUnloaded.Empty());
    EXPECT_FALSE(SaveManager::Instance);
}

TEST_F(SaveManagerTest, SceneReloadSavesFromTheOldManagerAndTheNewOneLoadsIt) {
    // Each load of scene 0 builds a new manager, so the reload below replaces the old one with a
    // fresh one that has to read the store.
    _world.SetSceneBuilder(
        [](engine::World& world, int) {
            world.CreateGameObject("Managers").AddComponent<SaveManager>();
            return true;
        },
        {"Game"});
    ASSERT_TRUE(_world.LoadSceneNow(0));
    _world.Frame(1.0f / 60);
    // Holds a Ref rather than a raw pointer, because a Ref becomes empty when its component is
    // destroyed and can still be tested after the reload.
    engine::Ref<SaveManager> first = SaveManager::Instance;
    ASSERT_TRUE(first);
    first->StoreItemState.AddBuy(9, 2);

    // Unlike LoadSceneNow, this only requests the load; the next frame carries it out.
    _world.LoadScene(0);
    _world.Frame(1.0f / 60);
    EXPECT_FALSE(first) << "the old manager went with its scene";
    SaveManager* second = SaveManager::Instance.Get();
    ASSERT_NE(second, nullptr);
    // The 2 was never saved explicitly, so the old manager must have written it while going away,
    // before the new one loaded.
    EXPECT_EQ(second->StoreItemState.GetBuyTimes(9), 2);
}

// The music switch has a record of its own: missing, music is on and nothing is written for it; a
// change writes that record alone, leaving the settings record's text as it was; the next start reads
// it back; a damaged text is kept aside like the others' and music plays.
TEST_F(SaveManagerTest, TheMusicRecordIsKeptUnderItsOwnKey) {
    SaveManager& first = CreateManager("First");
    EXPECT_TRUE(first.MusicSettings.IsMusicOn());
    EXPECT_EQ(StoredJson("MusicSave"), "(missing)");
    std::vector<std::string> flushed;
    // Set only after creation, so the list holds just what the music setter writes: one key, where
    // the setters of the four main records flush four.
    engine::Preferences().SetFlushListener([&](std::string_view key) { flushed.emplace_back(key); });
    first.MusicSettings.IsMusicOn(false);
    EXPECT_EQ(flushed, std::vector<std::string>{"MusicSave"});
    EXPECT_EQ(StoredJson("MusicSave"), R"({"IsMusicOn":false})");
    EXPECT_EQ(StoredJson("SettingsSave"), kDefaultSettings) << "the settings record keeps its format";
    EXPECT_FALSE(CreateManager("Second").MusicSettings.IsMusicOn());

    Seed({{"MusicSave", "damaged!"}});
    EXPECT_TRUE(CreateManager("Third").MusicSettings.IsMusicOn());
    EXPECT_EQ(engine::Preferences().GetString("MusicSave.unreadable"), "damaged!");
}

TEST_F(SaveManagerTest, NewestManagerWins) {
    SaveManager& first = CreateManager("First");
    first.GameSaveState.LastLevel(6);
    SaveManager& second = CreateManager("Second");
    EXPECT_EQ(SaveManager::Instance.Get(), &second);
    EXPECT_EQ(second.GameSaveState.LastLevel(), 6) << "loaded what the first one saved";
    // Setters of either manager's records save through the newest one.
    first.GameSaveState.LastLevel(7);
    // The setter puts 7 into the first manager's memory, but the save goes through Instance and
    // writes the second manager's records, where the level is still 6. A value set on an older
    // manager therefore does not reach the disk.
    EXPECT_EQ(StoredJson("GameSave"), R"({"LastLevel":6,"PlayerLevel":1,"CurrentPowerLevel":1})");
}

TEST(SaveComponents, RegisterMakesSaveManagerKnownByName) {
    RegisterSaveComponents();
    const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find("SaveManager");
    ASSERT_NE(type, nullptr);
    engine::SetPreferences(nullptr);
    engine::World world;
    // Adding through the registered type has to behave like AddComponent, so the defaults are
    // already stored when it returns.
    engine::Component& added = type->add(world.CreateGameObject("M"));
    EXPECT_NE(dynamic_cast<SaveManager*>(&added), nullptr);
    EXPECT_TRUE(engine::Preferences().HasKey("GameSave"));
}

}  // namespace
