// Buying and wearing looks with the shipped catalog, the real save manager and the real store in a fresh
// folder: what a purchase leaves on disk, what a refused one leaves (nothing), and what is worn after a
// restart.
#include <string>

#include <gtest/gtest.h>

#include "game/locker/locker.h"
#include "tests/game/save/save_test_support.h"
#include "tests/support/trace_capture.h"

namespace {

// Loads the catalog for each test and offers its entries by position. Index 0 of either list is
// the free look, which the tests expect to be worn without a purchase.
class LockerBuying : public save_test::SaveFixture {
protected:
    LockerBuying() {
        LockerCatalogLoad load = LoadLockerCatalog("locker.json");
        EXPECT_TRUE(load.catalog) << load.error;
        catalog = std::move(*load.catalog);
    }

    // Returns a reference into the catalog, so tests can compare addresses with what Worn returns.
    // A list that is too short makes at() throw instead of reading past its end.
    const LockerItem& Ball(std::size_t i) const { return catalog.balls.at(i); }
    const LockerItem& Runner(std::size_t i) const { return catalog.runners.at(i); }

    LockerCatalog catalog;
    test_support::TraceCapture _trace;
    // An alias for the capture's text. It has to be declared after _trace, because members are
    // initialised in declaration order.
    std::string& trace = _trace.text;
};

TEST_F(LockerBuying, TooFewCoinsRefusesAndChangesNothing) {
    SaveManager& save = CreateManager();
    // One coin under the price is the largest total that must still be refused.
    save.Coins.Earn(Ball(1).price - 1, "won");
    Locker locker(catalog, save);
    // The snapshots are taken after the coins are earned and the locker is built, so a later
    // difference can come only from the refused calls.
    const std::string storeBefore = StoredJson("StoreSave");
    const std::string coinsBefore = StoredJson("CoinSave");
    trace.clear();

    EXPECT_EQ(locker.Buy(Ball(1)), BuyOutcome::TooFewCoins);
    EXPECT_FALSE(locker.Owns(Ball(1)));
    EXPECT_FALSE(locker.Wear(Ball(1))) << "a look not owned cannot be worn";
    EXPECT_EQ(&locker.Worn(LookKind::Ball), &Ball(0));
    EXPECT_EQ(locker.Coins(), Ball(1).price - 1);
    EXPECT_EQ(StoredJson("StoreSave"), storeBefore);
    EXPECT_EQ(StoredJson("CoinSave"), coinsBefore);
    // No look record is written at all: the free ball is worn as a default, not as a stored
    // choice.
    EXPECT_EQ(StoredJson("LookSave"), "(missing)");
    EXPECT_EQ(trace, "") << "a refused purchase is neither a buy nor a payment";
}

TEST_F(LockerBuying, APurchaseIsInTheStoreRecordPaidForTracedAndWorn) {
    SaveManager& save = CreateManager();
    save.Coins.Earn(100, "won");
    Locker locker(catalog, save);
    const LockerItem& look = Ball(1);
    trace.clear();

    ASSERT_EQ(locker.Buy(look), BuyOutcome::Bought);
    EXPECT_TRUE(locker.IsWorn(look));
    EXPECT_EQ(ShownBallLook().base.b, look.ball.base.b) << "worn at once";
    const std::string left = std::to_string(100 - look.price);
    // Item1 is the look's id and Item2 the number of times it was bought, the same count that
    // GetBuyTimes returns below.
    EXPECT_EQ(StoredJson("StoreSave"), "{\"Items\":[{\"Item1\":" + std::to_string(look.id) + ",\"Item2\":1}]}");
    // Runner 0 stands for the free runner, since this purchase touches only the ball.
    EXPECT_EQ(StoredJson("LookSave"), "{\"Ball\":" + std::to_string(look.id) + ",\"Runner\":0}");
    EXPECT_NE(trace.find("\"event\":\"buy\",\"item\":" + std::to_string(look.id) + ",\"price\":" +
                         std::to_string(look.price) + ",\"total\":" + left),
              std::string::npos)
        << trace;
    // A payment is traced as a negative amount: a price of 30 would appear as -30.
    EXPECT_NE(trace.find("\"event\":\"coins\",\"amount\":-" + std::to_string(look.price) + ",\"reason\":\"buy\""),
              std::string::npos)
        << trace;

    // Bought once, owned for good: a second purchase takes nothing and adds no second pair.
    EXPECT_EQ(locker.Buy(look), BuyOutcome::Owned);
    EXPECT_EQ(locker.Coins(), 100 - look.price);
    EXPECT_EQ(save.StoreItemState.Items().size(), 1u);
    EXPECT_EQ(save.StoreItemState.GetBuyTimes(look.id), 1);
}

TEST_F(LockerBuying, WornLooksComeBackAfterARestartAndTheFreeLookCanBeWornAgain) {
    {
        SaveManager& save = CreateManager("Before");
        save.Coins.Earn(1000, "won");
        Locker locker(catalog, save);
        ASSERT_EQ(locker.Buy(Ball(2)), BuyOutcome::Bought);
        ASSERT_EQ(locker.Buy(Runner(3)), BuyOutcome::Bought);
        // Buying also wears the look, so Ball(1) is worn after this line. Switching back to
        // Ball(2) makes the last worn look differ from the last bought one, and the restart check
        // can tell them apart.
        ASSERT_EQ(locker.Buy(Ball(1)), BuyOutcome::Bought);
        ASSERT_TRUE(locker.Wear(Ball(2))) << "an owned look is worn again without paying";
        EXPECT_EQ(locker.Coins(), 1000 - Ball(1).price - Ball(2).price - Runner(3).price);
    }
    // A restart: a new store read from the folder, and a new manager (the newest is the one in use)
    // restoring from it.
    engine::SetPreferences(engine::OpenFileStore(_dir.Path()));
    SaveManager& save = CreateManager("Restarted");
    Locker locker(catalog, save);
    EXPECT_EQ(&locker.Worn(LookKind::Ball), &Ball(2));
    EXPECT_EQ(&locker.Worn(LookKind::Runner), &Runner(3));
    EXPECT_TRUE(locker.Owns(Ball(1)));
    // The free ball needs no purchase to be worn. It is stored as 0, and the runner's stored id
    // must survive the change.
    ASSERT_TRUE(locker.Wear(Ball(0)));
    EXPECT_EQ(StoredJson("LookSave"), "{\"Ball\":0,\"Runner\":" + std::to_string(Runner(3).id) + "}");
}

TEST_F(LockerBuying, AWornIdThatIsNotOwnedOrNotSoldFallsBackToTheFreeLook) {
    const std::string ball = std::to_string(Ball(4).id);  // never bought
    // The record has to be seeded before the manager is created, because the manager restores from
    // it. The ball id is in the catalog but not owned, while the runner id is meant to match no
    // entry, so both ways of falling back are covered.
    Seed({{"LookSave", Encrypted("{\"Ball\":" + ball + ",\"Runner\":987654}")}});
    SaveManager& save = CreateManager();
    Locker locker(catalog, save);
    EXPECT_EQ(&locker.Worn(LookKind::Ball), &Ball(0));
    EXPECT_EQ(&locker.Worn(LookKind::Runner), &Runner(0));
    // The stored ids stay as they were: the look is only not shown.
    EXPECT_EQ(save.Looks.Ball(), Ball(4).id);
}

TEST_F(LockerBuying, TheCheapestAffordableLookIsTheCheapestNotOwnedThatTheTotalCovers) {
    SaveManager& save = CreateManager();
    Locker locker(catalog, save);
    EXPECT_EQ(locker.CheapestAffordable(), nullptr) << "no coins, nothing to buy";

    const LockerItem* cheapest = nullptr;
    // The strict comparison keeps the first of equally priced looks, with balls ahead of runners.
    // That order matters because the result is compared by address below.
    for (const auto* list : {&catalog.balls, &catalog.runners})
        for (const LockerItem& item : *list)
            if (item.price > 0 && (!cheapest || item.price < cheapest->price)) cheapest = &item;
    ASSERT_NE(cheapest, nullptr);
    save.Coins.Earn(cheapest->price - 1, "won");
    EXPECT_EQ(locker.CheapestAffordable(), nullptr) << "one coin short";
    save.Coins.Earn(1, "won");
    EXPECT_EQ(locker.CheapestAffordable(), cheapest);
    ASSERT_EQ(locker.Buy(*cheapest), BuyOutcome::Bought);

    // Once everything is owned there is nothing left to buy, however many coins there are.
    save.Coins.Earn(100000, "won");
    // Starts at 1 for the look bought just above.
    int bought = 1;
    while (const LockerItem* next = locker.CheapestAffordable()) {
        // Also ends the loop if an owned look is offered again, which would otherwise repeat
        // without end.
        ASSERT_FALSE(locker.Owns(*next));
        ASSERT_EQ(locker.Buy(*next), BuyOutcome::Bought);
        ++bought;
    }
    // The 2 are the free looks, one in each list, which are never bought. Lists of 10 and 8 would
    // give 16 purchases.
    EXPECT_EQ(bought, static_cast<int>(catalog.balls.size() + catalog.runners.size()) - 2);
    EXPECT_EQ(save.StoreItemState.Items().size(), static_cast<std::size_t>(bought));
}

}  // namespace
