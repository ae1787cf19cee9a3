// Every engine object (scene object, transform, component) lives behind a checked handle: a slot index
// plus a generation. A Ref<T> reads as none once its target has been destroyed, so anything that may
// outlive its target keeps a Ref, never a raw pointer across frames. The handle table is process-wide
// and slots are reused with a new generation, so a stale Ref never sees a newer object.
//
// Get() is the "may be gone" path and returns nullptr; operator-> and operator* are the "must be there"
// path and, in debug and sanitizer builds, stop at once with the handle's type when the target is gone,
// instead of letting a null crash somewhere far from the cause.
#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t HandleIndex() const { return _handleIndex; }
    std::uint32_t HandleGeneration() const { return _handleGeneration; }

    // Looks up a live object; nullptr when the slot was released or reused.
    static inline Object* Resolve(std::uint32_t index, std::uint32_t generation);

private:
    std::uint32_t _handleIndex;
    std::uint32_t _handleGeneration;
};

namespace detail {
struct HandleSlot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};
// The handle table's slots as object.cpp last left them: every Ref is read through here, so the lookup
// is inlined at each use instead of being a call.
inline const HandleSlot* g_handleSlots = nullptr;
inline std::uint32_t g_handleSlotCount = 0;

// Prints which handle was dereferenced after its target went and aborts.
[[noreturn]] void DeadRefDereferenced(const char* where);
}  // namespace detail

inline Object* Object::Resolve(std::uint32_t index, std::uint32_t generation) {
    if (index >= detail::g_handleSlotCount) return nullptr;
    const detail::HandleSlot& slot = detail::g_handleSlots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) {  // NOLINT: implicit by design, as with a pointer
        if (target) {
            _index = target->HandleIndex();
            _generation = target->HandleGeneration();
        }
    }
    Ref(const T& target) : Ref(&target) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : _index(other.RawIndex()), _generation(other.RawGeneration()) {}

    // The target, or nullptr when it was destroyed (or never set).
    T* Get() const {
        if (_generation == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(_index, _generation));
    }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    void Reset() { _index = 0; _generation = 0; }
    std::uint32_t RawIndex() const { return _index; }
    std::uint32_t RawGeneration() const { return _generation; }
    static Ref FromRaw(std::uint32_t index, std::uint32_t generation) {
        Ref r;
        r._index = index;
        r._generation = generation;
        return r;
    }

private:
    T* Checked() const {
        T* target = Get();
#ifndef NDEBUG
        if (!target) detail::DeadRefDereferenced(__PRETTY_FUNCTION__);
#endif
        return target;
    }

    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;  // 0 means none
};

// A checked downcast of a handle: none when the target is not a U.
template <typename U, typename T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace engine
