// The locker's content file: the shipped one as the game reads it, and every rule a catalog must keep,
// each broken once in an otherwise good file, refused with the file and the field named.
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "game/locker/locker_catalog.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;

TEST(LockerCatalog, TheShippedFileSellsEnoughLooksOfBothKinds) {
    const LockerCatalogLoad load = LoadLockerCatalog("locker.json");
    // Stops the test here on a failed load, since the next line dereferences the catalog.
    ASSERT_TRUE(load.catalog) << load.error;
    const LockerCatalog& catalog = *load.catalog;
    int pricedBalls = 0, pricedRunners = 0;
    std::set<BallPattern> patterns;
    std::set<int> numbers;
    for (const LockerItem& ball : catalog.balls) {
        // The comparison adds 1 or 0, so this counts the looks that cost something and leaves out
        // the free one.
        pricedBalls += ball.price > 0;
        patterns.insert(ball.ball.pattern);
    }
    for (const LockerItem& runner : catalog.runners) {
        pricedRunners += runner.price > 0;
        numbers.insert(runner.runner.number);
    }
    EXPECT_GE(pricedBalls, 8);
    EXPECT_GE(pricedRunners, 6);
    // A set drops repeats, so its size reaches the pattern count only when each pattern occurs at
    // least once.
    EXPECT_EQ(patterns.size(), static_cast<std::size_t>(kBallPatternCount)) << "every pattern is sold";
    EXPECT_GE(numbers.size(), 6u) << "runner looks differ in their numbers too";
    EXPECT_EQ(catalog.Default(LookKind::Ball).price, 0);
    EXPECT_EQ(catalog.Default(LookKind::Runner).price, 0);
    // What the game wears before anything is bought is what it showed before the locker existed.
    EXPECT_EQ(catalog.Default(LookKind::Ball).ball.pattern, BallLook{}.pattern);
    EXPECT_EQ(catalog.Default(LookKind::Ball).ball.base.r, BallLook{}.base.r);
    EXPECT_EQ(catalog.Default(LookKind::Runner).runner.shirt.b, RunnerLook{}.shirt.b);
    // Compares addresses, not values: Find has to return the element inside the catalog's own
    // list. One lookup serves both lists because ids are unique across them.
    for (const LockerItem* item : {&catalog.balls[3], &catalog.runners[2]})
        EXPECT_EQ(catalog.Find(item->id), item) << item->name;
    // Ids start at 1, so 0 can never belong to a look.
    EXPECT_EQ(catalog.Find(0), nullptr);
}

// A small good catalog; each case changes one value of it.
Json GoodCatalog() {
    // Ids run on from one list to the other, and the first look of each list is free while the
    // second is priced. Most cases below change a second look, where a price of 0 is not allowed.
    // Each call parses a new copy, so changes do not pile up.
    return Json::parse(R"({
      "balls": [
        {"id": 1, "name": "Classic", "price": 0, "pattern": "Seams", "base": [1, 0.5, 0], "lines": [0, 0, 0], "accent": [1, 1, 1]},
        {"id": 2, "name": "Ocean", "price": 60, "pattern": "Halves", "base": [0, 0, 1], "lines": [1, 1, 1], "accent": [1, 1, 0, 0.5]}
      ],
      "runners": [
        {"id": 3, "name": "Home", "price": 0, "shirt": [0, 0, 1], "shorts": [0, 0, 0.5], "hair": [0.2, 0.1, 0], "number": 0},
        {"id": 4, "name": "Red", "price": 80, "shirt": [1, 0, 0], "shorts": [1, 1, 1], "hair": [0, 0, 0], "number": 23}
      ]})");
}

// Guards the refusal tests below as well: if the unchanged catalog were refused, their cases would
// prove nothing about the value they change. Ocean's accent has a fourth part, 0.5, which is read
// as alpha, while its three-part base falls back to 1.
TEST(LockerCatalog, AGoodFileGivesEveryValue) {
    const LockerCatalogLoad load = ParseLockerCatalog(GoodCatalog().dump(), "locker.json");
    ASSERT_TRUE(load.catalog) << load.error;
    const LockerItem& ocean = load.catalog->balls[1];
    EXPECT_EQ(ocean.id, 2);
    EXPECT_EQ(ocean.name, "Ocean");
    EXPECT_EQ(ocean.price, 60);
    EXPECT_EQ(ocean.kind, LookKind::Ball);
    EXPECT_EQ(ocean.ball.pattern, BallPattern::Halves);
    EXPECT_FLOAT_EQ(ocean.ball.accent.a, 0.5f);
    EXPECT_FLOAT_EQ(ocean.ball.base.a, 1) << "a colour without alpha is opaque";
    const LockerItem& red = load.catalog->runners[1];
    EXPECT_EQ(red.kind, LookKind::Runner);
    EXPECT_EQ(red.runner.number, 23);
    EXPECT_FLOAT_EQ(red.runner.shorts.g, 1);
}

// A null value stands for removing the field, so a case cannot use this table to put a JSON null
// into the file.
struct BadCase {
    const char* what;
    const char* pointer;  // JSON pointer of the value changed (a missing one is removed)
    Json value;
    const char* error;    // the start of the message
};

TEST(LockerCatalog, AValueThatMakesNoSenseIsRefusedNamingFileAndField) {
    // The expected texts use zero-based positions, as the pointers do: "/balls/1/price" is
    // reported as balls[1].price. The repeated id is set on a runner and clashes with a ball,
    // which shows that both lists share one range of ids. The huge price needs the LL suffix's
    // width and does not fit 32 bits, so it must be refused as out of range and not be cut down on
    // reading.
    const BadCase cases[] = {
        {"negative price", "/balls/1/price", -5, "locker.json: balls[1].price: expected a whole number from 1 to 1000000, got -5"},
        {"free look that is not the first", "/runners/1/price", 0, "locker.json: runners[1].price: expected a whole number from 1"},
        {"first look with a price", "/balls/0/price", 10, "locker.json: balls[0].price: expected a whole number from 0 to 0, got 10 (the first look"},
        {"price in parts of a coin", "/balls/1/price", 12.5, "locker.json: balls[1].price: expected a whole number, got 12.5"},
        {"price as text", "/balls/1/price", "60", "locker.json: balls[1].price: expected a whole number, got a string"},
        {"absurd price", "/balls/1/price", 5000000000LL, "locker.json: balls[1].price: expected a whole number from 1 to 1000000"},
        {"id given twice over the lists", "/runners/0/id", 2, "locker.json: runners[0].id: 2 is the id of an earlier look"},
        {"id 0", "/balls/0/id", 0, "locker.json: balls[0].id: expected a whole number from 1"},
        {"id as text", "/runners/1/id", "four", "locker.json: runners[1].id: expected a whole number, got a string"},
        {"unknown field", "/balls/1/colour", Json::array({1, 0, 0}), "locker.json: balls[1].colour: unknown field"},
        {"missing field", "/runners/1/hair", nullptr, "locker.json: runners[1].hair: missing"},
        {"colour part above 1", "/balls/1/base/1", 2, "locker.json: balls[1].base[1]: expected a number from 0 to 1, got 2"},
        {"colour of two parts", "/runners/0/shirt", Json::array({1, 0}), "locker.json: runners[0].shirt: expected a colour"},
        {"unknown pattern", "/balls/1/pattern", "Dots", "locker.json: balls[1].pattern: expected one of \"Seams\", \"Plain\", \"Halves\", got \"Dots\""},
        {"number beyond two digits", "/runners/1/number", 100, "locker.json: runners[1].number: expected a whole number from 0 to 99, got 100"},
        {"empty name", "/balls/1/name", "", "locker.json: balls[1].name: must not be empty"},
        {"name too long for a tile", "/balls/1/name", "Supercalifragilistic", "locker.json: balls[1].name: \"Supercalifragilistic\" is longer"},
        {"no runner looks", "/runners", Json::array(), "locker.json: runners: expected a non-empty array of looks"},
        {"a look that is no object", "/balls/1", 7, "locker.json: balls[1]: expected an object, got an integer"},
    };
    for (const BadCase& c : cases) {
        Json catalog = GoodCatalog();
        const Json::json_pointer at(c.pointer);
        // For "/runners/1/hair" the parent is "/runners/1" and the last part "hair", so just that
        // key is erased from the look.
        if (c.value.is_null()) catalog[at.parent_pointer()].erase(at.back());
        else catalog[at] = c.value;
        const LockerCatalogLoad load = ParseLockerCatalog(catalog.dump(), "locker.json");
        EXPECT_FALSE(load.catalog) << c.what;
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // for a message that begins with the expected text and npos otherwise. What follows the
        // prefix is left open.
        EXPECT_EQ(load.error.rfind(c.error, 0), 0u) << c.what << ": " << load.error;
    }
}

TEST(LockerCatalog, MoreLooksThanATabHasTilesAreRefused) {
    Json catalog = GoodCatalog();
    // Adds a full list's worth to the two looks already there: 2 + 9 = 11, the count in the
    // message below.
    for (int i = 0; i < static_cast<int>(kMostLooksPerList); ++i) {
        Json look = catalog["balls"][1];
        // New ids from 100 up keep the copies from being refused as duplicates; their price of 60
        // is valid for any look but the first.
        look["id"] = 100 + i;
        catalog["balls"].push_back(look);
    }
    const LockerCatalogLoad load = ParseLockerCatalog(catalog.dump(), "locker.json");
    EXPECT_FALSE(load.catalog);
    EXPECT_EQ(load.error, "locker.json: balls: holds 11 looks, more than the locker's 9 tiles");
}

TEST(LockerCatalog, AFileThatCannotBeReadIsRefusedNamingIt) {
    const test_support::TempDir dir;
    // The content folder is a setting shared by the whole process, so it is kept here and put back
    // once the three loads are done; otherwise later tests would look for their files in the
    // temporary folder.
    const std::filesystem::path saved = engine::ContentDir();
    engine::SetContentDir(dir.Path());
    test_support::WriteAll(dir.Path() / "locker.json", "{\"balls\": [");
    const LockerCatalogLoad broken = LoadLockerCatalog("locker.json");
    const LockerCatalogLoad missing = LoadLockerCatalog("other.json");
    // Climbs out of the content folder, and the error has to name that rule, not merely say that
    // the file was not found.
    const LockerCatalogLoad outside = LoadLockerCatalog("../locker.json");
    engine::SetContentDir(saved);
    EXPECT_FALSE(broken.catalog);
    EXPECT_EQ(broken.error.rfind("locker.json: line 1", 0), 0u) << broken.error;
    EXPECT_FALSE(missing.catalog);
    EXPECT_NE(missing.error.find("other.json"), std::string::npos) << missing.error;
    EXPECT_FALSE(outside.catalog);
    EXPECT_NE(outside.error.find("inside the content folder"), std::string::npos) << outside.error;
}

}  // namespace
