// Play requests from the game thread to the audio thread: a fixed ring with one writer and one reader
// and no lock, so posting a request never waits for the audio callback (nor it for the frame). A full
// ring drops the request: a missed sound is better than a late frame.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/audio.h"

namespace engine {

class PlayQueue {
public:
    static constexpr std::uint32_t kCapacity = 64;  // a power of two

    // Writer side. False when the ring is full (the request is dropped).
    bool Push(const PlayRequest& request) {
        const std::uint32_t tail = _tail.load(std::memory_order_relaxed);
        if (tail - _head.load(std::memory_order_acquire) >= kCapacity) return false;
        _slots[tail & (kCapacity - 1)] = request;
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Reader side. False when there is nothing waiting.
    bool Pop(PlayRequest& request) {
        const std::uint32_t head = _head.load(std::memory_order_relaxed);
        if (head == _tail.load(std::memory_order_acquire)) return false;
        request = _slots[head & (kCapacity - 1)];
        _head.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<PlayRequest, kCapacity> _slots{};
    std::atomic<std::uint32_t> _head{0};
    std::atomic<std::uint32_t> _tail{0};
};

}  // namespace engine
