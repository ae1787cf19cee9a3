// A collection as the random picks see it: count, element at, contains, remove of the first equal
// element, and a read-only flag. Over a std::vector it is writable; over anything else (fixed arrays,
// spans, a vector marked ReadOnly) it is read-only and removal is refused.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

template <typename T>
class CollectionView {
public:
    CollectionView() = default;
    CollectionView(std::vector<T>& items) : _writable(&items), _items(items) {}  // NOLINT: a view, like span
    CollectionView(std::span<const T> items) : _items(items) {}                 // NOLINT
    template <std::size_t N>
    CollectionView(const std::array<T, N>& items) : _items(items) {}            // NOLINT
    template <std::size_t N>
    CollectionView(const T (&items)[N]) : _items(items) {}                     // NOLINT

    static CollectionView ReadOnly(const std::vector<T>& items) { return CollectionView(std::span<const T>(items)); }

    bool IsReadOnly() const { return _writable == nullptr; }
    int Count() const { return static_cast<int>(Items().size()); }
    bool Empty() const { return Items().empty(); }
    const T& operator[](int index) const { return Items()[static_cast<std::size_t>(index)]; }
    bool Contains(const T& item) const { return std::find(Items().begin(), Items().end(), item) != Items().end(); }
    // Removes the first element equal to `item`; false when read-only or absent.
    bool Remove(const T& item) {
        if (IsReadOnly()) return false;
        auto it = std::find(_writable->begin(), _writable->end(), item);
        if (it == _writable->end()) return false;
        _writable->erase(it);
        return true;
    }

    // A writable view reads through the vector, so removals show at once.
    std::span<const T> Items() const { return _writable ? std::span<const T>(*_writable) : _items; }

private:

    std::vector<T>* _writable = nullptr;
    std::span<const T> _items;
};
