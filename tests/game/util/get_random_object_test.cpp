/*
 * Checks random picking from sequences, collections, fixed arrays and the children of a transform.
 * The table cases use inputs with only one possible result, so they hold whatever is drawn. The
 * seeded tests reseed the world's generator and replay the same seed in a separate engine::Random,
 * which predicts both the pick and the number of draws used. Picking calls are not handed the
 * world, yet their picks are expected to follow the generator of the fixture's world. Log lines
 * are compared whole, so a missing, extra or reworded message fails a test.
 */
#include "game/util/get_random_object.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "tests/support/log_capture.h"

namespace {

using test_support::Error;
using test_support::LogCapture;
using test_support::LogLine;
using test_support::Warning;
using Ints = std::vector<int>;

const char* const kEmpty = "THE GIVEN LIST IS EMPTY!!";
const char* const kNoChild = "NO CHILD FOUND , RETURNING NULL.";
// Differs from kReadOnly in one character, the hyphen after COLLECTION. The hyphen belongs to
// collections of one element, the full stop to larger ones, and both are matched exactly.
const char* const kReadOnlySingle = "CANT REMOVE FROM READ-ONLY COLLECTION-(For Arrays You need to remove manually)";
const char* const kReadOnly = "CANT REMOVE FROM READ-ONLY COLLECTION.(For Arrays You need to remove manually)";

class RandomPick : public ::testing::Test {
protected:
    engine::World world;
    LogCapture log;
};

// ---- cases whose result does not depend on the draw

struct SequenceCase {
    // Becomes the suffix of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    Ints items;
    Ints exception;
    std::optional<int> expected;
    std::vector<LogLine> logs;
};

class SequencePickTable : public RandomPick, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequencePickTable, PicksAsTheExclusionsAllow) {
    const auto& c = GetParam();
    const Ints& sequence = c.items;
    EXPECT_EQ(GetRandomObject::GetRandom(sequence, c.exception), c.expected);
    EXPECT_EQ(log.Take(), c.logs);
}

// With {1, 2, 3} and exclusions {1, 3}, a draw of 1 or 3 does not stand, so 2 is the only result.
// When all are excluded, the fallback is the first of the items, 3, not the first of the
// exclusions, 2. In {4, 9, 4} either 4 may be drawn, but the value is the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequencePickTable,
    ::testing::Values(SequenceCase{"empty_logs_and_gives_none", {}, {}, std::nullopt, {Error(kEmpty)}},
                      SequenceCase{"empty_with_exclusions_too", {}, {1}, std::nullopt, {Error(kEmpty)}},
                      SequenceCase{"single_element_ignores_exclusions", {7}, {7}, 7, {}},
                      SequenceCase{"all_excluded_gives_the_first", {3, 1, 2}, {2, 3, 1}, 3, {}},
                      SequenceCase{"one_left_is_found", {1, 2, 3}, {1, 3}, 2, {}},
                      SequenceCase{"equal_leftovers", {4, 9, 4}, {9}, 4, {}}),
    [](const auto& info) { return info.param.name; });

struct CollectionCase {
    const char* name;
    Ints items;
    bool readOnly;
    bool remove;
    Ints exception;
    std::optional<int> expected;
    // What the items must hold after the call; equal to the items wherever nothing may be removed.
    Ints after;
    std::vector<LogLine> logs;
};

class CollectionPickTable : public RandomPick, public ::testing::WithParamInterface<CollectionCase> {};

TEST_P(CollectionPickTable, PicksAndTakesOut) {
    const auto& c = GetParam();
    // The parameter is const and shared, so removal works on this copy. The view has to write
    // through to it for the check against c.after to see the change.
    Ints items = c.items;
    CollectionView<int> view = c.readOnly ? CollectionView<int>::ReadOnly(items) : CollectionView<int>(items);
    EXPECT_EQ(GetRandomObject::GetRandom(view, c.remove, c.exception), c.expected);
    EXPECT_EQ(items, c.after);
    EXPECT_EQ(log.Take(), c.logs);
}

// Removal goes by value, not by the drawn position: from {5, 7, 5} without 7, even a draw of the
// last 5 leaves {7, 5}, never {5, 7}. A read-only collection still gives its pick and warns only
// if removal was asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionPickTable,
    ::testing::Values(
        CollectionCase{"empty", {}, false, true, {}, std::nullopt, {}, {Error(kEmpty)}},
        CollectionCase{"single_kept_without_remove", {4}, false, false, {}, 4, {4}, {}},
        CollectionCase{"single_excluded_is_still_taken", {4}, false, true, {4}, 4, {}, {}},
        CollectionCase{"single_read_only_warns_with_a_hyphen", {4}, true, true, {}, 4, {4}, {Warning(kReadOnlySingle)}},
        CollectionCase{"single_read_only_without_remove_is_quiet", {4}, true, false, {}, 4, {4}, {}},
        CollectionCase{"all_excluded_takes_the_first", {3, 1, 2}, false, true, {1, 2, 3}, 3, {1, 2}, {}},
        CollectionCase{"all_excluded_read_only_warns_with_a_full_stop", {3, 1, 2}, true, true, {1, 2, 3}, 3, {3, 1, 2},
                       {Warning(kReadOnly)}},
        CollectionCase{"leading_exclusion_then_a_free_one", {1, 2, 3}, false, true, {1, 3}, 2, {1, 3}, {}},
        CollectionCase{"duplicates_lose_only_the_first", {5, 7, 5}, false, true, {7}, 5, {7, 5}, {}},
        CollectionCase{"read_only_many_warns_with_a_full_stop", {6, 6}, true, true, {}, 6, {6, 6}, {Warning(kReadOnly)}}),
    [](const auto& info) { return info.param.name; });

// ---- cases that follow the shared generator

TEST_F(RandomPick, TheFirstDrawStandsWhenNothingIsExcluded) {
    const Ints items{10, 20, 30, 40, 50};
    const Ints none;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        world.Random().Seed(seed);
        // Starts level with the world's generator. The two calls below run on without reseeding,
        // so each must use exactly one draw or the later comparisons drift apart.
        engine::Random reference(seed);
        EXPECT_EQ(GetRandomObject::GetRandom(items), items[reference.Range(0, 5)]);
        EXPECT_EQ(GetRandomObject::GetRandom(items, none), items[reference.Range(0, 5)]);
    }
}

TEST_F(RandomPick, ExcludedDrawsAreDrawnAgain) {
    const Ints items{1, 2, 3, 4};
    const Ints excluded{2, 3};
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        engine::Random reference(seed);
        int expected;
        // Mirrors the expected way of excluding: draw over the full range again until an allowed
        // element comes up. Index 1 gives 2 and is rejected; index 0 then gives 1 and stands.
        // Drawing from a filtered list instead would give other picks for the same seed.
        do expected = items[reference.Range(0, 4)];
        while (expected == 2 || expected == 3);

        world.Random().Seed(seed);
        EXPECT_EQ(GetRandomObject::GetRandom(items, excluded), expected);
        // The call above has used up draws, so the seed is set again to make the removing form
        // face the same sequence.
        world.Random().Seed(seed);
        Ints writable = items;
        EXPECT_EQ(GetRandomObject::GetRandom(writable, true, excluded), expected);
        Ints remaining = items;
        remaining.erase(std::find(remaining.begin(), remaining.end(), expected));
        EXPECT_EQ(writable, remaining);
    }
}

TEST_F(RandomPick, OnlyRealDrawsUseTheGenerator) {
    world.Random().Seed(99);
    engine::Random reference(99);
    const Ints single{8};
    GetRandomObject::GetRandom(single);  // one element: no draw
    // Equal next values show that both generators have made the same number of draws.
    EXPECT_EQ(world.Random().Value(), reference.Value());

    const Ints all{1, 2};
    GetRandomObject::GetRandom(all, all);  // everything excluded: one draw, then the first
    // Matches the single draw made above; only the advance counts, so the result is dropped.
    reference.Range(0, 2);
    EXPECT_EQ(world.Random().Value(), reference.Value());
}

TEST_F(RandomPick, RemovalEmptiesAWritableCollectionOneByOne) {
    Ints items{1, 2, 3, 4, 5, 6};
    std::multiset<int> picked;
    for (int i = 0; i < 6; ++i) {
        auto pick = GetRandomObject::GetRandom(items, true);
        ASSERT_TRUE(pick);
        picked.insert(*pick);
        // Runs from 5 left after the first pick to 0 after the sixth. The values are distinct, so
        // a removed one must not be found again.
        EXPECT_EQ(items.size(), static_cast<std::size_t>(5 - i));
        EXPECT_EQ(std::count(items.begin(), items.end(), *pick), 0);
    }
    EXPECT_EQ(picked, (std::multiset<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(GetRandomObject::GetRandom(items, true), std::nullopt);
    // One line in all: the six removals were silent and only the seventh call, on the empty
    // collection, logged.
    EXPECT_EQ(log.Take(), std::vector<LogLine>{Error(kEmpty)});
}

TEST_F(RandomPick, EveryAllowedElementTurnsUpAndNoExcludedOne) {
    const Ints items{1, 2, 3, 4, 5};
    const Ints excluded{1, 4};
    std::set<int> seen;
    // With three values allowed and equally likely, the chance that a given one never turns up in
    // 300 picks is (2/3)^300, which is negligible.
    for (int i = 0; i < 300; ++i) seen.insert(*GetRandomObject::GetRandom(items, excluded));
    EXPECT_EQ(seen, (std::set<int>{2, 3, 5}));
}

TEST_F(RandomPick, FixedArraysAreReadOnlyCollections) {
    std::array<int, 3> fixed{1, 2, 3};
    int plain[] = {7, 7};
    // The pick may be any of the three, so only its presence is checked; the plain array holds
    // equal values, so there the value is certain.
    EXPECT_TRUE(GetRandomObject::GetRandom(fixed, true));
    EXPECT_EQ(*GetRandomObject::GetRandom(plain, true), 7);
    EXPECT_EQ(fixed, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{Warning(kReadOnly), Warning(kReadOnly)}));
}

// ---- array form and Remove

TEST_F(RandomPick, ArrayFormReturnsANewArrayWithoutThePick) {
    // The repeated 8 matters: whichever 8 is drawn, one must stay, leaving {4, 8, 2}.
    const std::array<int, 4> input{4, 8, 8, 2};
    std::optional<int> pick;
    std::vector<int> rest = GetRandomObject::GetRandom(input, pick);
    ASSERT_TRUE(pick);
    std::vector<int> expected(input.begin(), input.end());
    expected.erase(std::find(expected.begin(), expected.end(), *pick));
    EXPECT_EQ(rest, expected);
    EXPECT_EQ(input, (std::array<int, 4>{4, 8, 8, 2}));

    const int plain[] = {1, 2, 3};
    const Ints excluded{1, 2};
    // Only 3 is allowed, so the rest is {1, 2}. The same pick variable is reused and must be
    // overwritten.
    EXPECT_EQ(GetRandomObject::GetRandom(plain, pick, excluded), (Ints{1, 2}));
    EXPECT_EQ(pick, 3);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(RandomPick, ArrayFormOnAnEmptyArrayGivesNoneAndAnEmptyArray) {
    const std::array<int, 0> empty{};
    // Starts with a value so that the check for none proves the call cleared it.
    std::optional<int> pick = 5;
    EXPECT_TRUE(GetRandomObject::GetRandom(empty, pick).empty());
    EXPECT_EQ(pick, std::nullopt);
    EXPECT_EQ(log.Take(), std::vector<LogLine>{Error(kEmpty)});
}

TEST(Remove, DropsOnlyTheFirstEqualElement) {
    const std::array<int, 4> input{5, 7, 5, 1};
    EXPECT_EQ(GetRandomObject::Remove(input, 5), (Ints{7, 5, 1}));
    EXPECT_EQ(GetRandomObject::Remove(input, 9), (Ints{5, 7, 5, 1}));
    EXPECT_TRUE(GetRandomObject::Remove(std::array<int, 1>{3}, 3).empty());
}

// ---- Yield

TEST_F(RandomPick, YieldIsASequenceOfOne) {
    auto once = GetRandomObject::Yield(42);
    // The second pass shows that the sequence can be walked again and is not used up by the first.
    for (int pass = 0; pass < 2; ++pass) {
        Ints seen;
        for (int v : once) seen.push_back(v);
        EXPECT_EQ(seen, Ints{42});
    }
    EXPECT_EQ(GetRandomObject::GetRandom(once), 42);
}

// ---- children

class ChildPick : public RandomPick {
protected:
    // Can be built from world because the base fixture is constructed first; the world also
    // outlives this reference.
    engine::Transform& parent = world.CreateGameObject("Parent").GetTransform();
    engine::Transform& AddChild(const char* name) { return world.CreateGameObject(name, &parent).GetTransform(); }
};

TEST_F(ChildPick, NoChildrenLogsOnceAndGivesNone) {
    EXPECT_TRUE(GetRandomObject::GetChildren(parent).empty());
    EXPECT_EQ(log.Take(), std::vector<LogLine>{Error(kNoChild)});
    EXPECT_EQ(GetRandomObject::GetRandomChild(parent), nullptr);
    // GetRandomChild must stop at the missing-child message and not add the empty-list error as
    // well.
    EXPECT_EQ(log.Take(), std::vector<LogLine>{Error(kNoChild)});
}

TEST_F(ChildPick, ChildrenComeInChildOrder) {
    // B is created before A, so a result sorted by name would fail.
    engine::Transform& b = AddChild("B");
    engine::Transform& a = AddChild("A");
    AddChild("C").SetParent(&b);  // a grandchild is not a direct child
    EXPECT_EQ(GetRandomObject::GetChildren(parent), (std::vector<engine::Transform*>{&b, &a}));
}

TEST_F(ChildPick, ASingleChildIsPickedWhateverTheExclusions) {
    engine::Transform& only = AddChild("Only");
    std::vector<engine::Transform*> excluded{&only};
    EXPECT_EQ(GetRandomObject::GetRandomChild(parent, excluded), &only);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ChildPick, ExcludedChildrenAreSkippedAndNoneIsRemoved) {
    engine::Transform& a = AddChild("A");
    engine::Transform& b = AddChild("B");
    engine::Transform& c = AddChild("C");
    std::vector<engine::Transform*> excluded{&a, &c};
    // A first draw would often hit an excluded child, so twenty rounds exercise the skipping; b is
    // the only allowed result under any seed.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(GetRandomObject::GetRandomChild(parent, excluded), &b);
    EXPECT_EQ(parent.ChildCount(), 3);
    EXPECT_TRUE(log.Take().empty());
}

}  // namespace
