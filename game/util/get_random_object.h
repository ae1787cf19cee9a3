// Random picks from sequences, collections, arrays and a transform's children, with an optional set of
// excluded elements (an empty set excludes nothing) and optional removal of the pick. Elements compare
// by ==, so scene objects and components compare by identity. "None" is an empty optional (a null
// transform for the child picks). Numbers come from the shared generator, one index per draw.
//
// Shapes, chosen by the call:
//   sequence    any forward range read as it is (a const vector, span, Yield's single view, ...)
//   collection  a CollectionView, or what converts to one: a non-const std::vector is writable;
//               std::array, C arrays and CollectionView::ReadOnly are read-only
//   array       the form with an out value; it returns a new array without the pick
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <ranges>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/core/transform.h"
#include "game/util/collection_view.h"

namespace random_pick_detail {
// Uniform in 0..count-1 from the shared generator.
int RandomIndex(int count);
void LogEmptyList();
void LogNoChild();
void WarnReadOnly(bool singleElement);

template <typename T, typename R>
bool AllContained(const R& items, std::span<const T> set) {
    return std::ranges::all_of(items, [&](const auto& item) { return std::ranges::find(set, item) != set.end(); });
}
template <typename T>
bool Contains(std::span<const T> set, const T& item) {
    return std::ranges::find(set, item) != set.end();
}
}  // namespace random_pick_detail

class GetRandomObject {
    template <typename R>
    using ElementOf = std::ranges::range_value_t<const R>;
    // A span whose element type is taken from another argument, so vectors and arrays convert to it.
    template <typename T>
    using SpanOf = std::type_identity_t<std::span<const T>>;

public:
    // Sequence form. One element is returned even when excluded; when every element is excluded the
    // first one is returned; otherwise the draw repeats until it misses the exclusions.
    template <std::ranges::forward_range R>
    static std::optional<ElementOf<R>> GetRandom(const R& collection, SpanOf<ElementOf<R>> exception = {}) {
        using T = ElementOf<R>;
        auto count = static_cast<int>(std::ranges::distance(collection));
        if (count == 0) {
            random_pick_detail::LogEmptyList();
            return std::nullopt;
        }
        auto first = std::ranges::begin(collection);
        if (count == 1) return T(*first);
        auto draw = [&] { return T(*std::ranges::next(first, random_pick_detail::RandomIndex(count))); };
        T pick = draw();
        if (exception.empty()) return pick;
        if (random_pick_detail::AllContained<T>(collection, exception)) return T(*first);
        while (random_pick_detail::Contains<T>(exception, pick)) pick = draw();
        return pick;
    }

    // Collection form. With `remove`, exactly one element leaves a writable collection; a read-only one
    // keeps its elements and a warning is logged.
    template <typename T>
    static std::optional<T> GetRandom(CollectionView<T> collection, bool remove = false, SpanOf<T> exception = {}) {
        if (collection.Empty()) {
            random_pick_detail::LogEmptyList();
            return std::nullopt;
        }
        if (collection.Count() == 1) {
            T only = collection[0];
            TakeOut(collection, only, remove, true);
            return only;
        }
        auto draw = [&] { return T(collection[random_pick_detail::RandomIndex(collection.Count())]); };
        T pick = draw();
        if (!exception.empty()) {
            if (random_pick_detail::AllContained<T>(collection.Items(), exception)) {
                T head = collection[0];
                TakeOut(collection, head, remove, false);
                return head;
            }
            while (random_pick_detail::Contains<T>(exception, pick)) pick = draw();
        }
        TakeOut(collection, pick, remove, false);
        return pick;
    }
    template <typename T>
    static std::optional<T> GetRandom(std::vector<T>& collection, bool remove = false, SpanOf<T> exception = {}) {
        return GetRandom(CollectionView<T>(collection), remove, exception);
    }
    template <typename T, std::size_t N>
    static std::optional<T> GetRandom(const std::array<T, N>& collection, bool remove = false,
                                      SpanOf<T> exception = {}) {
        return GetRandom(CollectionView<T>(collection), remove, exception);
    }
    template <typename T, std::size_t N>
    static std::optional<T> GetRandom(const T (&collection)[N], bool remove = false, SpanOf<T> exception = {}) {
        return GetRandom(CollectionView<T>(collection), remove, exception);
    }

    // Array form: the pick (sequence form) goes to `randomVal`, the result is a new array without it.
    // The input is never changed; an empty one gives none and an empty result.
    template <typename T>
    static std::vector<T> GetRandom(SpanOf<T> array, std::optional<T>& randomVal, SpanOf<T> exception = {}) {
        randomVal = GetRandom(array, exception);
        if (!randomVal) return std::vector<T>(array.begin(), array.end());
        return Remove<T>(array, *randomVal);
    }

    // A new array without the first element equal to `item`.
    template <typename T>
    static std::vector<T> Remove(SpanOf<T> array, const T& item) {
        std::vector<T> copy(array.begin(), array.end());
        auto it = std::ranges::find(copy, item);
        if (it != copy.end()) copy.erase(it);
        return copy;
    }

    // A sequence of exactly one element.
    template <typename T>
    static std::ranges::single_view<T> Yield(T item) {
        return std::ranges::single_view<T>(std::move(item));
    }

    // The direct children in child order; empty (with an error) when there are none.
    static std::vector<engine::Transform*> GetChildren(const engine::Transform& transform);
    // One direct child, never removed; null (with an error) when there are none.
    static engine::Transform* GetRandomChild(const engine::Transform& transform,
                                             std::span<engine::Transform* const> exception = {});

private:
    template <typename T>
    static void TakeOut(CollectionView<T>& collection, const T& item, bool remove, bool singleElement) {
        if (!remove) return;
        if (collection.IsReadOnly()) {
            random_pick_detail::WarnReadOnly(singleElement);
            return;
        }
        collection.Remove(item);
    }
};
