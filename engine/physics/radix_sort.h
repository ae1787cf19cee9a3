// A stable sort of records by a 64-bit `key` member, one byte at a time from the lowest. Bytes that
// are the same in every key are skipped, so keys made of two small registration serials take a few
// linear passes. `scratch` is reused between calls, so a sort of a steady size allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::detail {

template <typename T>
void RadixSortByKey(std::vector<T>& items, std::vector<T>& scratch) {
    const std::size_t n = items.size();
    if (n < 2) return;
    scratch.resize(n);
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, 256> count{};
        for (const T& item : items) ++count[(item.key >> shift) & 0xFF];
        if (count[(items[0].key >> shift) & 0xFF] == n) continue;  // every key has this byte
        std::size_t offset = 0;
        for (std::size_t& c : count) offset += std::exchange(c, offset);
        for (const T& item : items) scratch[count[(item.key >> shift) & 0xFF]++] = item;
        items.swap(scratch);
    }
}

}  // namespace engine::detail
