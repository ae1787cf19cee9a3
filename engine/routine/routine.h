// Timed routines. A routine is a C++20 coroutine started on a component: its first step runs at once,
// inside StartRoutine; `co_await WaitForSeconds(s)` suspends it until s seconds of frame time have passed,
// and it resumes in the routines phase of the frame (never in the frame it began waiting). Awaiting
// another Routine runs that one inside this one, its waits included, and continues here when it ends.
//
// A routine stops for good (its frame is destroyed, it never resumes) when its owner's object is
// deactivated or destroyed, or the owner component is destroyed; reactivating the object does not
// bring it back. Disabling just the component does not stop it.
//
//     engine::Routine Blink::Run() {
//         for (;;) {
//             Flip();
//             co_await engine::WaitForSeconds(0.5f);
//         }
//     }
//     engine::StartRoutine(*this, Run());
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class RoutineSystem;
class World;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // At its end a nested routine hands control straight back to the routine awaiting it.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) const noexcept;
        void await_resume() const noexcept {}
    };

    struct NestedAwaiter {
        Handle child;

        NestedAwaiter(Handle h) noexcept : child(h) {}
        NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
        NestedAwaiter(const NestedAwaiter&) = delete;
        NestedAwaiter& operator=(const NestedAwaiter&) = delete;
        NestedAwaiter& operator=(NestedAwaiter&&) = delete;
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child; }
        Handle await_suspend(Handle parent) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        // Frames come from size-classed free lists, so steady play does not reach the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        [[noreturn]] void unhandled_exception() const noexcept { std::terminate(); }

        promise_type* root = this;  // the outermost routine of a nesting
        Handle resumePoint = Handle::from_promise(*this);  // on the root: the innermost routine to resume
        Handle continuation;        // on a nested routine: the routine awaiting it
        float waitSeconds = 0;      // on the root: what the last suspension asked to wait
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is simply discarded.
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }

    // `co_await Other();` runs Other's first step at once and resumes here after its last.
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter(std::exchange(_handle, {})); }

private:
    friend class RoutineSystem;
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }

    Handle _handle;
};

// Suspends the routine until this much frame time has passed (at least until the next frame).
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) const noexcept {
        Routine::promise_type* root = waiting.promise().root;
        root->resumePoint = waiting;
        root->waitSeconds = seconds;
    }
    void await_resume() const noexcept {}

    float seconds;
};

inline std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) const noexcept {
    promise_type& p = finished.promise();
    if (!p.continuation) return std::noop_coroutine();
    p.root->resumePoint = p.continuation;
    return p.continuation;
}

inline Routine::Handle Routine::NestedAwaiter::await_suspend(Handle parent) const noexcept {
    promise_type& c = child.promise();
    c.root = parent.promise().root;
    c.continuation = parent;
    c.root->resumePoint = child;
    return child;  // the nested routine's first step runs now
}

// Names one started routine; stale (IsRunning false) once it ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;

private:
    friend class RoutineSystem;
    friend void StopRoutine(const RoutineHandle& handle);
    RoutineHandle(Ref<Component> owner, std::uint32_t index, std::uint32_t generation)
        : _owner(owner), _index(index), _generation(generation) {}

    Ref<Component> _owner;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

// Runs the routine's first step now. On an object that is not active (or already destroyed) the routine
// does not start: a warning is logged and the handle is stale.
RoutineHandle StartRoutine(Component& owner, Routine routine);
// Destroys the routine without resuming it; a stale handle is ignored. A routine may stop itself: it
// then ends at its next suspension.
void StopRoutine(const RoutineHandle& handle);
void StopAllRoutines(Component& owner);
// Adds the routine system to the world's routines phase; StartRoutine installs it when missing.
void InstallRoutines(World& world);
// Blocks the routine frame pool took from the heap over the run, in use or free; they never go back.
std::size_t RoutineFrameBlocks();
// Makes the pool hold at least `count` blocks of every size class up to `largestFrame` bytes, so that
// up to that many routines of each size at once take nothing from the heap.
void ReserveRoutineFrames(std::size_t count, std::size_t largestFrame);

}  // namespace engine
