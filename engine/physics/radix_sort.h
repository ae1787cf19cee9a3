// A stable sort of records by a 64-bit `key` member, one byte at a time from the lowest. Only the bytes
// that differ between keys get a pass, so keys made of two small registration serials take a few linear
// passes; a short list is sorted by insertion instead (the same order: both are stable). `scratch` is
// reused between calls, so a sort of a steady size allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::detail {

template <typename T>
void RadixSortByKey(std::vector<T>& items, std::vector<T>& scratch) {
    constexpr std::size_t kInsertionSortBelow = 48;
    const std::size_t n = items.size();
    if (n < 2) return;
    if (n < kInsertionSortBelow) {
        for (std::size_t i = 1; i < n; ++i) {
            T item = items[i];
            std::size_t j = i;
            for (; j > 0 && items[j - 1].key > item.key; --j) items[j] = items[j - 1];
            items[j] = item;
        }
        return;
    }
    std::uint64_t differing = 0;
    for (const T& item : items) differing |= item.key ^ items[0].key;
    scratch.resize(n);
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differing >> shift) & 0xFF) == 0) continue;  // every key has this byte
        std::array<std::size_t, 256> count{};
        for (const T& item : items) ++count[(item.key >> shift) & 0xFF];
        std::size_t offset = 0;
        for (std::size_t& c : count) offset += std::exchange(c, offset);
        for (const T& item : items) scratch[count[(item.key >> shift) & 0xFF]++] = item;
        items.swap(scratch);
    }
}

}  // namespace engine::detail
