#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/radix_sort.h"

namespace {

struct Keyed {
    std::uint64_t key;
    int order;  // where it stood before the sort, to see that equal keys keep it
    bool operator==(const Keyed&) const = default;
};

// Short lists go by insertion and long ones by bytes: both must give the stable order, with keys that
// share some bytes, differ in others, and repeat.
TEST(RadixSortByKey, GivesTheStableOrderOnEitherSideOfTheInsertionLimit) {
    std::uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (std::size_t n : {0u, 1u, 2u, 3u, 47u, 48u, 49u, 300u, 5000u}) {
        std::vector<Keyed> items;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t first = next() % 40, second = next() % 3000;  // pair keys of two serials
            items.push_back({(first << 32) | second, static_cast<int>(i)});
        }
        std::vector<Keyed> expected = items;
        std::stable_sort(expected.begin(), expected.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        std::vector<Keyed> scratch;
        engine::detail::RadixSortByKey(items, scratch);
        EXPECT_EQ(items, expected) << n << " items";
    }
}

}  // namespace
