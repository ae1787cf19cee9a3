// Coroutine frames of one routine function all have the same size, so a free list per power-of-two size
// class turns starting and ending routines in steady play into list pops and pushes. Blocks go back to
// their list, never to the heap; the lists are reachable from a static for the whole run, on purpose.
// Routines run on the main thread only, so the pool takes no lock.
#include <array>
#include <cstddef>
#include <new>

#include "engine/routine/routine.h"

namespace engine {
namespace {

constexpr std::size_t kSmallestBlock = 64;
constexpr std::size_t kClassCount = 9;  // 64 bytes .. 16 KiB; larger frames use the heap directly

struct FreeBlock {
    FreeBlock* next;
};

struct FramePool {
    std::array<FreeBlock*, kClassCount> freeLists{};
    std::array<std::size_t, kClassCount> classBlocks{};  // taken from the heap, by size class
    std::size_t blocks = 0;  // taken from the heap, over the run
};

FramePool& Pool() {
    static FramePool* pool = new FramePool;  // never destroyed: frames may outlive static destructors
    return *pool;
}

// The class whose blocks hold `size` bytes, or kClassCount when none does.
std::size_t ClassOf(std::size_t size) {
    std::size_t c = 0;
    for (std::size_t block = kSmallestBlock; c < kClassCount; ++c, block <<= 1)
        if (size <= block) return c;
    return kClassCount;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c == kClassCount) return ::operator new(size);
    FreeBlock*& head = Pool().freeLists[c];
    if (FreeBlock* block = head) {
        head = block->next;
        return block;
    }
    ++Pool().blocks;
    ++Pool().classBlocks[c];
    return ::operator new(kSmallestBlock << c);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    std::size_t c = ClassOf(size);
    if (c == kClassCount) {
        ::operator delete(frame);
        return;
    }
    FreeBlock*& head = Pool().freeLists[c];
    head = ::new (frame) FreeBlock{head};
}

std::size_t RoutineFrameBlocks() { return Pool().blocks; }

void ReserveRoutineFrames(std::size_t count, std::size_t largestFrame) {
    FramePool& pool = Pool();
    for (std::size_t c = 0, block = kSmallestBlock; c < kClassCount && block <= largestFrame; ++c, block <<= 1)
        while (pool.classBlocks[c] < count) {
            ++pool.blocks;
            ++pool.classBlocks[c];
            pool.freeLists[c] = ::new (::operator new(block)) FreeBlock{pool.freeLists[c]};
        }
}

}  // namespace engine
