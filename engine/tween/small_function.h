// A move-only callable with room for its captures inside itself: a callable that fits (Capacity bytes,
// no stricter alignment than max_align_t, nothrow move) is stored in place, so creating, moving and
// calling it never reaches the heap. A larger one is boxed on the heap once, when it is created.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// Left undefined: only a function signature such as void(float) matches the specialization below,
// and anything else fails to compile.
template <typename Signature, std::size_t Capacity = 64>
class SmallFunction;

template <typename R, typename... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
public:
    // The nothrow move matters because Relocate and this class's own move operations are noexcept:
    // a throwing move inside them would end the program.
    template <typename F>
    static constexpr bool kStoredInPlace = sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
                                           std::is_nothrow_move_constructible_v<F>;

    SmallFunction() noexcept = default;
    SmallFunction(std::nullptr_t) noexcept {}  // NOLINT: implicit, as with std::function

    // The first condition keeps this template from competing with the move constructor. The second
    // tests D as an lvalue, since that is how the stored callable is invoked.
    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    SmallFunction(F&& f) {  // NOLINT: implicit, as with std::function
        // A null function or member pointer leaves the wrapper empty, so its bool test reports
        // false instead of claiming something callable.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (f == nullptr) return;
        }
        if constexpr (kStoredInPlace<D>) {
            ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
            _ops = &InPlace<D>::kOps;
        } else {
            *reinterpret_cast<D**>(_storage) = new D(std::forward<F>(f));
            _ops = &Boxed<D>::kOps;
        }
    }

    SmallFunction(SmallFunction&& other) noexcept { TakeFrom(other); }
    SmallFunction& operator=(SmallFunction&& other) noexcept {
        if (this != &other) {
            // The old callable must go first, because the incoming one is built in the same bytes.
            // The self check keeps a self-move from destroying its own content.
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { Reset(); }

    explicit operator bool() const noexcept { return _ops != nullptr; }
    // Must not be called while empty: _ops is null then and is not checked here.
    R operator()(Args... args) { return _ops->invoke(_storage, std::forward<Args>(args)...); }

    void Reset() noexcept {
        if (!_ops) return;
        // _ops is cleared before the destructor runs, so a capture whose destructor reaches back
        // to this wrapper finds it empty and a nested Reset returns at once.
        const Ops* ops = std::exchange(_ops, nullptr);
        ops->destroy(_storage);
    }

private:
    // One constant table per stored type replaces virtual functions, so each wrapper carries just
    // a single extra pointer.
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        void (*relocate)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <typename F>
    struct InPlace {
        static F& Get(void* s) { return *std::launder(reinterpret_cast<F*>(s)); }
        static R Invoke(void* s, Args&&... args) { return std::invoke(Get(s), std::forward<Args>(args)...); }
        static void Relocate(void* from, void* to) noexcept {
            ::new (to) F(std::move(Get(from)));
            // Relocation ends the source's life here, so TakeFrom has only to clear the source's
            // _ops; a Reset there would destroy it twice.
            Get(from).~F();
        }
        static void Destroy(void* s) noexcept { Get(s).~F(); }
        static constexpr Ops kOps{&Invoke, &Relocate, &Destroy};
    };

    template <typename F>
    struct Boxed {
        static F*& Get(void* s) { return *reinterpret_cast<F**>(s); }
        static R Invoke(void* s, Args&&... args) { return std::invoke(*Get(s), std::forward<Args>(args)...); }
        // Only the pointer changes hands. The callable stays where it is on the heap, which is why
        // a boxed type needs no nothrow move.
        static void Relocate(void* from, void* to) noexcept { *reinterpret_cast<F**>(to) = Get(from); }
        static void Destroy(void* s) noexcept { delete Get(s); }
        static constexpr Ops kOps{&Invoke, &Relocate, &Destroy};
    };

    // Expects this wrapper to be empty, as it is in the move constructor and after Reset; an
    // existing callable would be overwritten without being destroyed.
    void TakeFrom(SmallFunction& other) noexcept {
        if (!other._ops) return;
        other._ops->relocate(other._storage, _storage);
        _ops = std::exchange(other._ops, nullptr);
    }

    alignas(std::max_align_t) unsigned char _storage[Capacity];
    // The only record of whether _storage holds a live callable; null means empty.
    const Ops* _ops = nullptr;
};

}  // namespace engine
