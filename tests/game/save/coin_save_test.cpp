// The coins ("CoinSave"): the API the game and the locker use, on the real file store of a fresh
// folder, and what a damaged, edited or merged record comes to.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "save_test_support.h"
#include "tests/support/trace_capture.h"

namespace {

using save_test::SaveFixture;

class Coins : public SaveFixture {
protected:
    // The coins a restarted game reads back from the folder, and what it said while reading.
    std::int32_t TotalAfterRestart(std::vector<std::string>* said = nullptr) {
        engine::SetPreferences(engine::OpenFileStore(_dir.Path()));
        test_support::LogCapture log;
        engine::World world;
        const std::int32_t total = world.CreateGameObject("Managers").AddComponent<SaveManager>().Coins.Total();
        if (said) *said = log.lines;
        return total;
    }

    test_support::TraceCapture _capture;
    std::string& _trace = _capture.text;
};

TEST_F(Coins, EarningAndSpendingAreSavedAtOnceAndTraced) {
    SaveManager& manager = CreateManager();
    EXPECT_EQ(manager.Coins.Total(), 0) << "a new player has none";
    EXPECT_TRUE(manager.Coins.Earn(30, "won"));
    EXPECT_TRUE(manager.Coins.Spend(12, "ball_stripes"));
    EXPECT_EQ(manager.Coins.Total(), 18);
    EXPECT_EQ(StoredJson("CoinSave"), R"({"Earned":30,"Spent":12})");
    EXPECT_EQ(TotalAfterRestart(), 18);
    EXPECT_NE(_trace.find(R"("event":"coins","amount":30,"reason":"won","total":30)"), std::string::npos) << _trace;
    EXPECT_NE(_trace.find(R"("event":"coins","amount":-12,"reason":"ball_stripes","total":18)"), std::string::npos)
        << _trace;
}

TEST_F(Coins, WhatCannotBePaidOrMakesNoSenseChangesNothing) {
    SaveManager& manager = CreateManager();
    ASSERT_TRUE(manager.Coins.Earn(20, "won"));
    const std::string stored = StoredJson("CoinSave");
    const std::size_t traced = _trace.size();
    struct Case {
        const char* what;
        bool (*call)(CoinSaveState&);
    };
    const Case refused[] = {
        {"a price above the total", [](CoinSaveState& c) { return c.Spend(21, "hat"); }},
        {"a price below 0", [](CoinSaveState& c) { return c.Spend(-5, "hat"); }},
        {"earning nothing", [](CoinSaveState& c) { return c.Earn(0, "won"); }},
        {"earning a negative amount", [](CoinSaveState& c) { return c.Earn(-3, "won"); }},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(c.call(manager.Coins)) << c.what;
        EXPECT_EQ(manager.Coins.Total(), 20) << c.what;
    }
    EXPECT_EQ(StoredJson("CoinSave"), stored);
    EXPECT_EQ(_trace.size(), traced) << "nothing refused is traced";
    EXPECT_TRUE(manager.Coins.Spend(20, "hat")) << "the whole total can be spent";
    EXPECT_EQ(manager.Coins.Total(), 0);
}

TEST_F(Coins, TheTotalStopsAtItsMost) {
    SaveManager& manager = CreateManager();
    ASSERT_TRUE(manager.Coins.Earn(kMostCoins - 5, "won"));
    EXPECT_TRUE(manager.Coins.Earn(100, "won")) << "what fits is paid";
    EXPECT_EQ(manager.Coins.Total(), kMostCoins);
    EXPECT_FALSE(manager.Coins.Earn(1, "won"));
    EXPECT_NE(_trace.find(R"("amount":5,"reason":"won","total":9999999)"), std::string::npos) << _trace;
}

// A stored total that is negative or absurd comes only from a damaged or edited save: it is brought
// within reason with one warning and written back so, and is not said again.
TEST_F(Coins, AStoredTotalThatMakesNoSenseIsClampedWithAWarning) {
    struct Case {
        const char* json;
        std::int32_t total;
    };
    const Case cases[] = {
        {R"({"Earned":10,"Spent":40})", 0},
        {R"({"Earned":-7,"Spent":0})", 0},
        {R"({"Earned":50,"Spent":-9})", 50},
        {R"({"Earned":2000000000,"Spent":3})", kMostCoins},
        {R"({"Earned":99999999999999,"Spent":0})", kMostCoins},  // beyond 32 bits: held at its end, then clamped
    };
    for (const Case& c : cases) {
        Seed({{"CoinSave", Encrypted(c.json)}});
        std::vector<std::string> said;
        EXPECT_EQ(TotalAfterRestart(&said), c.total) << c.json;
        ASSERT_EQ(said.size(), 1u) << c.json << ::testing::PrintToString(said);
        EXPECT_NE(said[0].find("warning: saved coins make no sense"), std::string::npos) << said[0];
        EXPECT_EQ(TotalAfterRestart(&said), c.total) << c.json;
        EXPECT_TRUE(said.empty()) << c.json << " is said once: " << ::testing::PrintToString(said);
        EXPECT_FALSE(OnDisk()->HasKey("CoinSave.unreadable")) << c.json;
    }
}

TEST_F(Coins, ADamagedRecordIsKeptAsideAndTheOthersStay) {
    Seed({{"GameSave", Encrypted(R"({"LastLevel":7})")}, {"CoinSave", Encrypted(R"({"Earned":"lots"})")}});
    std::vector<std::string> said;
    EXPECT_EQ(TotalAfterRestart(&said), 0);
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    EXPECT_NE(said[0].find("\"CoinSave\" could not be read (member \"Earned\" is not an integer)"), std::string::npos)
        << said[0];
    EXPECT_EQ(OnDisk()->GetString("CoinSave.unreadable"), Encrypted(R"({"Earned":"lots"})"));
    EXPECT_EQ(StoredJson("GameSave"), R"({"LastLevel":7,"PlayerLevel":1,"CurrentPowerLevel":1})");
}

// Another program (a backup put back, a second copy of the game) saved an older record while this
// one ran: folding it in keeps what was spent spent and what was earned earned.
TEST_F(Coins, AMergedOlderCopyDoesNotHandBackWhatWasSpent) {
    SaveManager& manager = CreateManager();
    ASSERT_TRUE(manager.Coins.Earn(100, "won"));
    ASSERT_TRUE(manager.Coins.Spend(60, "shirt"));
    save_test::WriteAll(_dir.Path() / "preferences.json",
             "{\"CoinSave\": \"" + Encrypted(R"({"Earned":100,"Spent":0})") + "\"}\n");
    ASSERT_TRUE(manager.Coins.Earn(5, "draw"));
    EXPECT_EQ(manager.Coins.Total(), 45);
    EXPECT_EQ(StoredJson("CoinSave"), R"({"Earned":105,"Spent":60})");
}

}  // namespace
