// What the sources use of the C++20 library and this Emscripten's libc++ (13) lacks, for the browser
// build only (cmake/Web.cmake puts it ahead of every file): std::from_chars for double, and the few
// range algorithms and views the game calls. Each follows the standard's wording for what is used.
#pragma once


#if defined(__cplusplus)
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <ranges>
#include <string>
#include <utility>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
_LIBCPP_BEGIN_NAMESPACE_STD

// Decimal or scientific (chars_format::general), or inf / nan; no leading '+' or white space, no hex.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtod would skip white space and accept a '+', so the first character after an optional '-'
    // is tested beforehand. An empty range or a lone "-" fails here too, with value untouched.
    if (p == last || !(('0' <= *p && *p <= '9') || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
        return {first, errc::invalid_argument};
    // "0x1p3" is the number 0 followed by other text in this format.
    if (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) {
        // The sign is kept: "-0x1p3" gives -0.0, and the returned pointer stands on the 'x'.
        value = first[0] == '-' ? -0.0 : 0.0;
        return {p + 1, errc{}};
    }
    // strtod reads up to a terminating null, which the caller's range need not have; the copy
    // supplies one and keeps the parse from running past last.
    const string copy(first, last);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // be taken for this call's.
    errno = 0;
    const double parsed = strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, errc::invalid_argument};
    // Carries the end position over from the copy to the caller's text: for "1.5abc" the offset is
    // 3, so stop points at the 'a'.
    const char* stop = first + (end - copy.c_str());
    // value keeps its old content here, while the pointer still moves past the number's text.
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}

namespace ranges {

struct __hoopstack_find {
    template <input_iterator _Ip, sentinel_for<_Ip> _Sp, class _Tp, class _Proj = identity>
    constexpr _Ip operator()(_Ip __first, _Sp __last, const _Tp& __value, _Proj __proj = {}) const {
        // Without a match the loop runs out and the result equals __last.
        for (; __first != __last; ++__first)
            if (std::invoke(__proj, *__first) == __value) break;
        return __first;
    }
    // For a temporary range that does not outlive the call, borrowed_iterator_t is
    // ranges::dangling, so a caller cannot dereference an iterator into it by mistake.
    template <input_range _Rp, class _Tp, class _Proj = identity>
    constexpr borrowed_iterator_t<_Rp> operator()(_Rp&& __r, const _Tp& __value, _Proj __proj = {}) const {
        // std::ref passes the projection on without copying it; std::invoke sees through the
        // wrapper.
        return (*this)(ranges::begin(__r), ranges::end(__r), __value, std::ref(__proj));
    }
};
inline constexpr __hoopstack_find find{};

struct __hoopstack_all_of {
    template <input_iterator _Ip, sentinel_for<_Ip> _Sp, class _Proj = identity, class _Pred>
    constexpr bool operator()(_Ip __first, _Sp __last, _Pred __pred, _Proj __proj = {}) const {
        // Stops at the first element that fails, so later ones are not visited; an empty range
        // gives true.
        for (; __first != __last; ++__first)
            if (!std::invoke(__pred, std::invoke(__proj, *__first))) return false;
        return true;
    }
    template <input_range _Rp, class _Proj = identity, class _Pred>
    constexpr bool operator()(_Rp&& __r, _Pred __pred, _Proj __proj = {}) const {
        return (*this)(ranges::begin(__r), ranges::end(__r), std::ref(__pred), std::ref(__proj));
    }
};
inline constexpr __hoopstack_all_of all_of{};

struct __hoopstack_distance {
    template <input_or_output_iterator _Ip, sentinel_for<_Ip> _Sp>
    constexpr iter_difference_t<_Ip> operator()(_Ip __first, _Sp __last) const {
        // Subtraction takes constant time where the pair supports it. Otherwise the steps are
        // counted, which needs __last to be reachable from __first and uses up a single-pass
        // input.
        if constexpr (sized_sentinel_for<_Sp, _Ip>) {
            return __last - __first;
        } else {
            iter_difference_t<_Ip> __n = 0;
            for (; __first != __last; ++__first) ++__n;
            return __n;
        }
    }
    template <range _Rp>
    constexpr range_difference_t<_Rp> operator()(_Rp&& __r) const {
        // Asking for the size first spares a std::list the walk, since its iterators cannot be
        // subtracted. The cast turns the usually unsigned size into the signed difference type.
        if constexpr (sized_range<_Rp>) return static_cast<range_difference_t<_Rp>>(ranges::size(__r));
        else return (*this)(ranges::begin(__r), ranges::end(__r));
    }
};
inline constexpr __hoopstack_distance distance{};

// A range of exactly one element, stored in the view itself. Its iterators are plain pointers to
// that member, so they are valid only as long as this view object and do not carry over to a copy.
template <class _Tp>
class single_view : public view_interface<single_view<_Tp>> {
public:
    single_view() = default;
    constexpr explicit single_view(const _Tp& __t) : __value_(__t) {}
    constexpr explicit single_view(_Tp&& __t) : __value_(std::move(__t)) {}
    constexpr _Tp* begin() noexcept { return data(); }
    constexpr const _Tp* begin() const noexcept { return data(); }
    // A single object counts as an array of one for pointer arithmetic, so one past it is a valid
    // end.
    constexpr _Tp* end() noexcept { return data() + 1; }
    constexpr const _Tp* end() const noexcept { return data() + 1; }
    static constexpr size_t size() noexcept { return 1; }
    // std::addressof gives the real address even if _Tp overloads the & operator.
    constexpr _Tp* data() noexcept { return std::addressof(__value_); }
    constexpr const _Tp* data() const noexcept { return std::addressof(__value_); }

private:
    // The braces value-initialise the element, so a default-made view of int holds 0.
    _Tp __value_{};
};

}  // namespace ranges
_LIBCPP_END_NAMESPACE_STD
#endif
#endif
